#include "console/rounding.h"

#include "console/run_time_error.h"

namespace console {

std::int16_t roundToInt16(double x, CallSite where) {
    // Exactly the reals that round into -32768 to 32767 (-32768.5 goes to the
    // even -32768, 32767.5 to 32768); NaN fails both comparisons.
    if (!(x >= -32768.5 && x < 32767.5)) raiseRunTimeError(errors::Overflow, where);
    return static_cast<std::int16_t>(roundHalfToEven(x));
}

}  // namespace console
