// Rounding a real to a whole number the one way the program rounds: to the
// nearest, a value exactly halfway between two going to the even one (2.5
// gives 2, 3.5 gives 4, -0.5 gives 0). That is the floating-point unit's
// default rounding mode, which the program never changes: adding 2^52 to a
// magnitude below it leaves no fraction bits, so the unit rounds it so, and
// taking 2^52 away again is exact. Done in plain arithmetic rather than with
// nearbyint, so that the program needs no mathematics library loaded at
// start. A real rounded into a signed 16-bit integer (the line count of an
// arrangement, from the minimum) overflows outside -32768 to 32767.
#pragma once

#include <cstdint>

#include "console/call_site.h"

namespace console {

inline double roundHalfToEven(double value) {
    constexpr double kNoFractionBits = 0x1p52;
    const bool negative = value < 0;
    const double magnitude = negative ? -value : value;
    // Already whole from 2^52 on, and zero keeps its sign; NaN compares
    // false and passes unchanged.
    if (!(magnitude < kNoFractionBits) || magnitude == 0) return value;
    const double rounded = (magnitude + kNoFractionBits) - kNoFractionBits;
    return negative ? -rounded : rounded;
}

// Nearest integer, an exact half to the even neighbour; "Overflow" outside -32768 to 32767.
std::int16_t roundToInt16(double x, CallSite where = CallSite::current());

}  // namespace console
