// The clock of the page: the browser's local time of day.
#pragma once

#include "platform/clock.h"

namespace platform::web_host {

class PageClock final : public Clock {
public:
    TimeOfDay timeOfDay() override;
};

}  // namespace platform::web_host
