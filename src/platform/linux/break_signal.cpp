#include "platform/linux/break_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform::linux_host {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the handler may only touch lock-free atomics");

std::atomic<bool> breakPending{false};
std::atomic<int> wakeWriteEnd{-1};

// SIGINT: note the break and wake whoever waits.
extern "C" void onBreakSignal(int) {
    const int savedErrno = errno;
    breakPending.store(true);
    const int descriptor = wakeWriteEnd.load();
    if (descriptor >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(descriptor, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

BreakSignal::BreakSignal() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        readEnd_ = ends[0];
        writeEnd_ = ends[1];
    }
    // A keyboard made while another lives (tests) stacks on it and gives it back.
    previousWriteEnd_ = wakeWriteEnd.exchange(writeEnd_);
    breakPending.store(false);
    struct sigaction action {};
    action.sa_handler = onBreakSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(SIGINT, &action, &previousAction_);
}

BreakSignal::~BreakSignal() {
    ::sigaction(SIGINT, &previousAction_, nullptr);
    wakeWriteEnd.store(previousWriteEnd_);
    breakPending.store(false);
    if (readEnd_ >= 0) ::close(readEnd_);
    if (writeEnd_ >= 0) ::close(writeEnd_);
}

bool BreakSignal::take() {
    if (readEnd_ >= 0) {
        char drained[64];
        while (::read(readEnd_, drained, sizeof drained) > 0) {
        }
    }
    return breakPending.exchange(false);
}

}  // namespace platform::linux_host
