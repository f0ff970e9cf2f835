// The random source.
//
// The source is a 24-bit linear congruential generator: its whole state is
// one 24-bit number, 050000h at start-up and never reset. A reseed replaces
// the state's upper 16 bits from the seed's representation and keeps the low
// 8 bits that the draws before it left; each draw steps the state and gives
// it back as a fraction of 2^24.
#pragma once

#include <cstdint>

namespace console {

// A 24-bit linear congruential generator. One instance lives for the whole run.
class RandomSource {
public:
    static constexpr std::uint32_t startState = 0x050000;

    // Sets state bits 8 to 23 from bits 32 to 63 of the seed's representation; bits 0 to 7 stay.
    void reseed(double seed);
    // Steps the generator and returns the new state / 2^24.
    float nextValue();

    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_ = startState;
};

}  // namespace console
