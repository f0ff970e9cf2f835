#include "platform/web/devices/page_clock.h"

#include <emscripten.h>

namespace platform::web_host {

namespace {

// Hundredths of a second since local midnight, truncated from the milliseconds.
EM_JS(int, pageHundredthsOfDay, (), {
    const now = new Date();
    const seconds = (now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds();
    return seconds * 100 + Math.floor(now.getMilliseconds() / 10);
});

}  // namespace

TimeOfDay PageClock::timeOfDay() {
    const int hundredths = pageHundredthsOfDay();
    const int seconds = hundredths / 100;
    return TimeOfDay{seconds / 3600, seconds / 60 % 60, seconds % 60, hundredths % 100};
}

}  // namespace platform::web_host
