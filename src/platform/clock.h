// The time of day of the system clock, local time, as DOS function 2Ch gives it.
#pragma once

namespace platform {

struct TimeOfDay {
    int hours = 0;       // 0 to 23
    int minutes = 0;     // 0 to 59
    int seconds = 0;     // 0 to 59
    int hundredths = 0;  // 0 to 99, truncated from the fraction of the second
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeOfDay timeOfDay() = 0;
};

}  // namespace platform
