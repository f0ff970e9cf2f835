// The printer's timeout and the wait for a printer that takes no bytes.
//
// A printer that takes no bytes for the printer timeout (platform/
// printer_timeout.h) is not ready.
//
// The wait is counted in poll slices of 10 ms, never by reading a clock (a
// frozen clock would stop it). The break key still ends the program while it
// waits: the wait also watches the descriptors it is given (the terminal and
// the SIGINT pipe) and, when one wakes it, asks whether the break came. A
// wake costs a slice, so the wait can only end sooner, never later.
#pragma once

#include <functional>
#include <vector>

#include "platform/printer_timeout.h"

namespace platform::linux_host {

inline constexpr int kPrinterWaitSliceMilliseconds = 10;

// What a wait for the printer watches besides it, so that the break key
// still ends the program: the descriptors that wake the wait, and after such a
// wake whether the break came.
struct BreakWatch {
    std::vector<int> descriptors;
    std::function<bool()> breakCame;
};

enum class WaitOutcome { Ready, TimedOut, Break };

class PrinterWait {
public:
    PrinterWait(int timeoutMilliseconds, const BreakWatch& watch);

    // Waits until the descriptor is ready for the events, the time is up, or
    // the break came. Without a descriptor (-1), one slice of waiting alone:
    // Ready when it has passed and time is left.
    WaitOutcome next(int descriptor, short events);
    // The printer took bytes: its whole time again.
    void restart();

private:
    int slices_;
    int slicesLeft_;
    const BreakWatch& watch_;
    std::vector<bool> watching_;
    bool readyWithoutBytes_ = false;  // the printer said it was ready and then took nothing
};

}  // namespace platform::linux_host
