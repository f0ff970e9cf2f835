// The random source, the clock reading it is reseeded from, and the
// conversion of a computed real to a signed 16-bit integer.
#pragma once

#include <cstdint>
#include <source_location>

#include "platform/clock.h"

namespace console {

// A 24-bit linear congruential generator. One instance lives for the whole run.
class RandomSource {
public:
    // Sets state bits 8 to 23 from the seed's representation; bits 0 to 7 stay.
    void reseed(double seed);
    // Steps the generator and returns the new state / 2^24.
    float nextValue();

    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_ = 0x050000;
};

// Seconds since midnight, local time, in hundredths, as the nearest single.
float clockSeconds(platform::Clock& clock);

// Nearest integer, an exact half to the even neighbour; "Overflow" outside -32768 to 32767.
std::int16_t roundToInt16(double x, std::source_location where = std::source_location::current());

}  // namespace console
