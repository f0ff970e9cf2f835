#include "platform/linux/process/descriptor_writes.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform::linux_host {

namespace {

// Waits until a non-blocking descriptor takes bytes again. False when poll
// itself fails; errno then tells why.
bool waitWritable(int descriptor) {
    for (;;) {
        pollfd writable{descriptor, POLLOUT, 0};
        if (::poll(&writable, 1, -1) >= 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

bool writeAll(int descriptor, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitWritable(descriptor)) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace platform::linux_host
