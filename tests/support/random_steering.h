// Steering the random source in tests: brings a RandomSource, by its own
// reseeds and draws only, to the state from which its next value is a chosen
// k / 2^24, so that a test can draw exact values such as 0.25 or 1 - 2^-24.
#pragma once

#include <cstdint>

#include "console/random_source.h"

namespace testing_support {

// The generator's step, kept apart from the code under test.
inline constexpr std::uint32_t kStepMultiplier = 16598013;  // FD43FDh
inline constexpr std::uint32_t kStepIncrement = 12820163;   // C39EC3h

// The state that one step takes to k.
inline std::uint32_t stateBefore(std::uint32_t k) {
    // The inverse of the odd multiplier modulo 2^32 by Newton's iteration.
    std::uint32_t inverse = kStepMultiplier;
    for (int i = 0; i < 5; ++i) inverse *= 2 - kStepMultiplier * inverse;
    return ((k - kStepIncrement) * inverse) & 0xFFFFFF;
}

// A seed whose bits 32 to 63 give the state bits 8 to 23 the value high16.
inline double seedFor(std::uint32_t high16) {
    const std::uint64_t b = 0x3FF0;  // sign and exponent of a number in [1, 2)
    const std::uint64_t a = (high16 ^ b) & 0xFFFF;
    return __builtin_bit_cast(double, (b << 48) | (a << 32));
}

// Draws until the low 8 bits fit (they run through all 256 values), then
// reseeds, so that the source's next value is k / 2^24.
inline void steerToValue(console::RandomSource& random, std::uint32_t k) {
    const std::uint32_t before = stateBefore(k);
    while ((random.state() & 0xFF) != (before & 0xFF)) random.nextValue();
    random.reseed(seedFor(before >> 8));
}

}  // namespace testing_support
