#include "console/random_source.h"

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

}  // namespace console
