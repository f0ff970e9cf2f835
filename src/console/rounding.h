// Rounding a real to a whole number the one way the program rounds: to the
// nearest, a value exactly halfway between two going to the even one (2.5
// gives 2, 3.5 gives 4, -0.5 gives 0). That is the floating-point unit's
// default rounding mode, which the program never changes, so nearbyint gives
// it directly. A real rounded into a signed 16-bit integer (the line count of
// an arrangement, from the minimum) overflows outside -32768 to 32767.
#pragma once

#include <cmath>
#include <cstdint>

#include "console/call_site.h"

namespace console {

inline double roundHalfToEven(double value) { return std::nearbyint(value); }

// Nearest integer, an exact half to the even neighbour; "Overflow" outside -32768 to 32767.
std::int16_t roundToInt16(double x, CallSite where = CallSite::current());

}  // namespace console
