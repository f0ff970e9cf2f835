#include "platform/linux/devices/printer_wait.h"

#include <poll.h>

namespace platform::linux_host {

PrinterWait::PrinterWait(int timeoutMilliseconds, const BreakWatch& watch)
    : slices_((timeoutMilliseconds + kPrinterWaitSliceMilliseconds - 1) / kPrinterWaitSliceMilliseconds),
      slicesLeft_(slices_),
      watch_(watch),
      watching_(watch.descriptors.size(), true) {}

void PrinterWait::restart() {
    slicesLeft_ = slices_;
    readyWithoutBytes_ = false;
}

WaitOutcome PrinterWait::next(int descriptor, short events) {
    while (slicesLeft_ > 0) {
        // A printer that cannot tell when it is ready (its driver answers
        // poll at once) is given a whole slice before it is asked again.
        const bool askPrinter = descriptor >= 0 && !readyWithoutBytes_;
        readyWithoutBytes_ = false;
        std::vector<pollfd> watched;
        std::vector<std::size_t> watchIndex;  // of each watched descriptor after the printer's
        if (askPrinter) watched.push_back(pollfd{descriptor, events, 0});
        for (std::size_t i = 0; i < watch_.descriptors.size(); ++i) {
            if (!watching_[i]) continue;
            watched.push_back(pollfd{watch_.descriptors[i], POLLIN, 0});
            watchIndex.push_back(i);
        }
        const int ready = ::poll(watched.data(), watched.size(), kPrinterWaitSliceMilliseconds);
        if (ready > 0 && askPrinter && watched[0].revents != 0) {
            // Ready, or failed: the write that follows tells which.
            readyWithoutBytes_ = true;
            return WaitOutcome::Ready;
        }
        --slicesLeft_;
        if (ready <= 0) {
            // A slice of waiting alone is all that was asked.
            if (descriptor < 0) return WaitOutcome::Ready;
            continue;
        }
        bool woken = false;
        const std::size_t first = askPrinter ? 1 : 0;
        for (std::size_t k = 0; k < watchIndex.size(); ++k) {
            const short happened = watched[first + k].revents;
            if (happened == 0) continue;
            woken = true;
            // A descriptor that has hung up would wake every wait: it is watched no more.
            if ((happened & (POLLHUP | POLLERR | POLLNVAL)) != 0) watching_[watchIndex[k]] = false;
        }
        if (woken && watch_.breakCame && watch_.breakCame()) return WaitOutcome::Break;
        if (descriptor < 0) return WaitOutcome::Ready;
    }
    return WaitOutcome::TimedOut;
}

}  // namespace platform::linux_host
