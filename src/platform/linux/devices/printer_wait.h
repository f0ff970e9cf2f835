// The printer's timeout and the wait for a printer that takes no bytes.
//
// A printer that takes no bytes for the printer timeout is not ready, one
// time for every kind of printer, as a parallel port has one timeout: 30
// seconds. QUENDRILVASTEUM_TEST_PRINTER_TIMEOUT_MS makes it shorter, so that
// tests need not wait that long; it can never make it longer.
//
// The wait is counted in poll slices of 10 ms, never by reading a clock (a
// frozen clock would stop it). The break key still ends the program while it
// waits: the wait also watches the descriptors it is given (the terminal and
// the SIGINT pipe) and, when one wakes it, asks whether the break came. A
// wake costs a slice, so the wait can only end sooner, never later.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::linux_host {

inline constexpr int kPrinterTimeoutMilliseconds = 30000;
inline constexpr int kPrinterWaitSliceMilliseconds = 10;

// The printer timeout for a setting of the test variable: a whole number of
// milliseconds from 1 up to the timeout; anything else (or none) gives the timeout.
int printerTimeoutMilliseconds(const char* setting);
// The printer timeout in force for this process.
int printerTimeoutFromEnvironment();

// How a time in milliseconds reads in a message: "30 seconds", "200 ms".
std::string durationText(int milliseconds);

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
