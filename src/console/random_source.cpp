#include "console/random_source.h"

#include "console/rounding.h"
#include "console/run_time_error.h"

namespace console {

namespace {

constexpr std::uint32_t kStateMask = 0xFFFFFF;
constexpr std::uint32_t kMultiplier = 0xFD43FD;
constexpr std::uint32_t kIncrement = 0xC39EC3;
constexpr float kStateUnit = 1.0f / 16777216.0f;  // 2^-24, exact

}  // namespace

void RandomSource::reseed(double seed) {
    // The compiler's builtin: not every standard library the program is built
    // with has std::bit_cast.
    const auto bits = __builtin_bit_cast(std::uint64_t, seed);
    const auto a = static_cast<std::uint32_t>(bits >> 32) & 0xFFFF;
    const auto b = static_cast<std::uint32_t>(bits >> 48) & 0xFFFF;
    state_ = ((a ^ b) << 8) | (state_ & 0xFF);
}

float RandomSource::nextValue() {
    // Unsigned arithmetic wraps modulo 2^32, of which 2^24 is a divisor.
    state_ = (state_ * kMultiplier + kIncrement) & kStateMask;
    // The state has at most 24 significant bits, so the product (the quotient
    // by 2^24) is exact.
    return static_cast<float>(state_) * kStateUnit;
}

float clockSeconds(platform::Clock& clock) {
    const platform::TimeOfDay now = clock.timeOfDay();
    const int hundredths = ((now.hours * 60 + now.minutes) * 60 + now.seconds) * 100 + now.hundredths;
    // Both operands are exact singles (below 2^24), and one single division
    // gives the single nearest to the true quotient.
    return static_cast<float>(hundredths) / 100.0f;
}

std::int16_t roundToInt16(double x, CallSite where) {
    // Exactly the reals that round into -32768 to 32767 (-32768.5 goes to the
    // even -32768, 32767.5 to 32768); NaN fails both comparisons.
    if (!(x >= -32768.5 && x < 32767.5)) raiseRunTimeError(errors::Overflow, where);
    return static_cast<std::int16_t>(roundHalfToEven(x));
}

}  // namespace console
