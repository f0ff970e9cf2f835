#include "platform/linux/break_signal.h"

#include <atomic>

namespace platform::linux_host {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the handler may only touch lock-free atomics");

std::atomic<bool> breakPending{false};
std::atomic<int> wakeWriteEnd{-1};

}  // namespace

void noteBreakFromSignal() {
    breakPending.store(true);
    WakePipe::wake(wakeWriteEnd.load());
}

BreakSignal::BreakSignal() {
    // A keyboard made while another lives (tests) stacks on it and gives it back.
    previousWriteEnd_ = wakeWriteEnd.exchange(wake_.writeEnd());
    breakPending.store(false);
}

BreakSignal::~BreakSignal() {
    wakeWriteEnd.store(previousWriteEnd_);
    breakPending.store(false);
}

bool BreakSignal::take() {
    // Drained first: a signal landing between the two steps leaves a spare wake, not a noted break
    // without one.
    wake_.drain();
    return breakPending.exchange(false);
}

}  // namespace platform::linux_host
