#include "arrangement/screen_listings.h"

namespace arrangement {

// The line numbers are counted in an int, wider than the count: with the
// count 32767 the last line is still reached and the loop still ends.

void runScreenLines(ArrangementGenerator& generator, console::Console& console) {
    generator.beginRun();
    console.clearScreen();
    const int count = generator.drawLineCount();
    // Lines 0 to count: one more line than the count, none for a negative count.
    for (int line = 0; line <= count; ++line) {
        console.setForeground(generator.drawLineColor());
        console.writeLine(generator.drawPhrase());
    }
}

void runScreenDividers(ArrangementGenerator& generator, console::Console& console) {
    generator.beginRun();
    console.clearScreen();
    const int count = generator.drawLineCount();
    for (int line = 1; line <= count; ++line) {
        console.setForeground(generator.drawLineColor());
        console.writeText(generator.drawPhrase());
        console.setForeground(console::colors::Grey);
        console.writeText(" / ");
    }
    // Ends the row in mid-row; at column 1 (no phrase) it leaves a blank row.
    console.writeLine("");
}

}  // namespace arrangement
