/*
 * Ends the run by throwing, so no caller's code continues normally.
 */
#include "console/endings.h"

namespace console {

void endOnBreak() { throw BreakRequested{}; }

}  // namespace console
