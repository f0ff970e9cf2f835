#include "console/seed_clock.h"

namespace console {

float clockSeconds(platform::Clock& clock) {
    const platform::TimeOfDay now = clock.timeOfDay();
    const int hundredths = ((now.hours * 60 + now.minutes) * 60 + now.seconds) * 100 + now.hundredths;
    // Both operands are exact singles (below 2^24), and one single division
    // gives the single nearest to the true quotient.
    return static_cast<float>(hundredths) / 100.0f;
}

}  // namespace console
