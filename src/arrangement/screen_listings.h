// The two screen outputs: one phrase per row, or one run of phrases with grey
// " / " dividers.
#pragma once

#include "arrangement/arrangement_generator.h"
#include "console/console.h"

namespace arrangement {

void runScreenLines(ArrangementGenerator& generator, console::Console& console);
void runScreenDividers(ArrangementGenerator& generator, console::Console& console);

}  // namespace arrangement
