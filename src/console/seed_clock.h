// The clock as the outputs see it: seconds since midnight, which an output
// run reseeds the random source from.
#pragma once

#include "console/random_source.h"
#include "platform/clock.h"

namespace console {

// Seconds since midnight, local time, in hundredths, as the nearest single.
float clockSeconds(platform::Clock& clock);

// What an output run reseeds the random source from, so that the layers above
// read no device of their own.
class SeedClock {
public:
    explicit SeedClock(platform::Clock& clock) : clock_(clock) {}

    // Reseeds the source from the clock's seconds, widened to double precision.
    void reseed(RandomSource& random) const { random.reseed(static_cast<double>(clockSeconds(clock_))); }

private:
    platform::Clock& clock_;
};

}  // namespace console
