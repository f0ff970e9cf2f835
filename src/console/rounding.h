// Rounding a real to a whole number the one way the program rounds: to the
// nearest, a value exactly halfway between two going to the even one (2.5
// gives 2, 3.5 gives 4, -0.5 gives 0). That is the floating-point unit's
// default rounding mode, which the program never changes, so nearbyint gives
// it directly.
#pragma once

#include <cmath>

namespace console {

inline double roundHalfToEven(double value) { return std::nearbyint(value); }

}  // namespace console
