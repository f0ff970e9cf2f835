/*
 * Carries a wake-up from a signal handler to a poll loop as bytes in a non-blocking pipe.
 */
#include "platform/linux/process/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform::linux_host {

WakePipe::WakePipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
}

WakePipe::~WakePipe() {
    if (readEnd_ >= 0) ::close(readEnd_);
    if (writeEnd_ >= 0) ::close(writeEnd_);
}

void WakePipe::drain() const {
    if (readEnd_ < 0) return;
    char drained[64];
    // An empty pipe gives -1 (EAGAIN) rather than blocking, which ends the loop.
    while (::read(readEnd_, drained, sizeof drained) > 0) {
    }
}

void WakePipe::wake(int writeEnd) {
    if (writeEnd < 0) return;
    // The interrupted code may be about to read errno, which a full pipe's failed write would
    // change.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

}  // namespace platform::linux_host
