/*
 * Turns an optional environment setting into a bounded printer timeout, and words a duration for
 * messages.
 */
#include "platform/printer_timeout.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace platform {

int printerTimeoutMilliseconds(const char* setting) {
    if (setting == nullptr) return kPrinterTimeoutMilliseconds;
    const char* end = setting + std::strlen(setting);
    int value = 0;
    const auto [stop, error] = std::from_chars(setting, end, value);
    // Comparing stop with end rejects trailing text: "200ms" parses as 200 but still gives the
    // full timeout, as do "", "+5" and an overflowing number.
    if (error != std::errc() || stop != end || value < 1 || value > kPrinterTimeoutMilliseconds)
        return kPrinterTimeoutMilliseconds;
    return value;
}

int printerTimeoutFromEnvironment() {
    return printerTimeoutMilliseconds(std::getenv("QUENDRILVASTEUM_TEST_PRINTER_TIMEOUT_MS"));
}

std::string durationText(int milliseconds) {
    // Only exact seconds are shortened: 1000 gives "1 second", 1500 stays "1500 ms".
    if (milliseconds % 1000 == 0) {
        const int seconds = milliseconds / 1000;
        return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
    }
    return std::to_string(milliseconds) + " ms";
}

}  // namespace platform
