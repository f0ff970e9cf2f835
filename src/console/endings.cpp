#include "console/endings.h"

namespace console {

void endProgram() { throw NormalEndRequested{}; }

void endOnBreak() { throw BreakRequested{}; }

}  // namespace console
