// The time of day on Windows: the local time (GetLocalTime), hundredths
// truncated from the milliseconds.
#pragma once

#include "platform/clock.h"

namespace platform::windows_host {

class WindowsClock final : public Clock {
public:
    TimeOfDay timeOfDay() override;
};

}  // namespace platform::windows_host
