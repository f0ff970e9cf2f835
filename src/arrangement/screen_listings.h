// The two screen outputs: one phrase per row, or one run of phrases with grey
// " / " dividers. Both clear the screen, draw the count and then, line by
// line, draw and set the colour before they draw and write the phrase. The
// listing scrolls as the console does; neither waits for the user.
#pragma once

#include "arrangement/arrangement_generator.h"
#include "console/console.h"

namespace arrangement {

// One phrase per row, count + 1 rows; the foreground stays at the last line's colour.
void runScreenLines(ArrangementGenerator& generator, console::Console& console);
// Count phrases, each followed by a grey " / ", then the end of the row.
void runScreenDividers(ArrangementGenerator& generator, console::Console& console);

}  // namespace arrangement
