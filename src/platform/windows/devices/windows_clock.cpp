/*
 * Takes the local time in one call, so its fields belong together; 987 milliseconds become 98
 * hundredths.
 */
#include "platform/windows/devices/windows_clock.h"

#include <windows.h>

namespace platform::windows_host {

TimeOfDay WindowsClock::timeOfDay() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return TimeOfDay{now.wHour, now.wMinute, now.wSecond, now.wMilliseconds / 10};
}

}  // namespace platform::windows_host
