// The time of day from the system clock, in the local time zone.
#pragma once

#include "platform/clock.h"

namespace platform::linux_host {

class LinuxClock final : public Clock {
public:
    TimeOfDay timeOfDay() override;
};

}  // namespace platform::linux_host
