#include "platform/linux/devices/linux_clock.h"

#include <ctime>

namespace platform::linux_host {

TimeOfDay LinuxClock::timeOfDay() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    // A leap second counts as the last second of its minute.
    return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                     static_cast<int>(now.tv_nsec / 10'000'000)};
}

}  // namespace platform::linux_host
