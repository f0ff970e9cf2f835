#include "platform/linux/process/break_signal.h"

#include <atomic>

namespace platform::linux_host {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the handler may only touch lock-free atomics");

std::atomic<bool> breakPending{false};
std::atomic<int> wakeWriteEnd{-1};
std::atomic<int> keyboardsTakingBreaks{0};

}  // namespace

bool noteBreakFromSignal() {
    if (keyboardsTakingBreaks.load() == 0) return false;
    breakPending.store(true);
    WakePipe::wake(wakeWriteEnd.load());
    return true;
}

BreakSignal::BreakSignal() {
    // A keyboard made while another lives (tests) stacks on it and gives it back.
    previousWriteEnd_ = wakeWriteEnd.exchange(wake_.writeEnd());
    breakPending.store(false);
    keyboardsTakingBreaks.fetch_add(1);
}

BreakSignal::~BreakSignal() {
    keyboardsTakingBreaks.fetch_sub(1);
    wakeWriteEnd.store(previousWriteEnd_);
    breakPending.store(false);
}

bool BreakSignal::take() {
    wake_.drain();
    return breakPending.exchange(false);
}

}  // namespace platform::linux_host
