// The printer timeout, one time for every kind of printer on every machine,
// as a parallel port has one timeout: a printer that takes no bytes for 30
// seconds is not ready. QUENDRILVASTEUM_TEST_PRINTER_TIMEOUT_MS makes it
// shorter, so that tests need not wait that long; it can never make it longer.
#pragma once

#include <string>

namespace platform {

inline constexpr int kPrinterTimeoutMilliseconds = 30000;

// The printer timeout for a setting of the test variable: a whole number of
// milliseconds from 1 up to the timeout; anything else (or none) gives the timeout.
int printerTimeoutMilliseconds(const char* setting);
// The printer timeout in force for this process.
int printerTimeoutFromEnvironment();

// How a time in milliseconds reads in a message: "30 seconds", "200 ms".
std::string durationText(int milliseconds);

}  // namespace platform
