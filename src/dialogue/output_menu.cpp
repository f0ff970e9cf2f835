/*
 * Lists the outputs and turns the typed number into an OutputMethod. The digits in the menu texts
 * must agree with the enumerator values, because the choice is converted by number alone.
 */
#include "console/text_color.h"
#include "dialogue/screens.h"

namespace dialogue {

using namespace console::colors;

OutputMethod runOutputMenu(console::Console& console) {
    console.clearScreen();
    console.setForeground(BrightWhite);
    console.writeLine("output method");
    console.writeLine("=============");
    console.setForeground(White);
    console.writeLine("1) screen (with carriage returns)");
    console.setForeground(Grey);
    console.writeLine("2) screen (with / dividers)");
    console.setForeground(White);
    console.writeLine("3) printer");
    console.setForeground(BrightWhite);
    console.writeLine("4) file (c:\\results.txt)");
    console.writeLine("");
    console.setForeground(Grey);
    const std::int16_t number = console.readWholeNumber("choose output method: ");
    console.setForeground(BrightWhite);
    // A number off the menu, such as 7, does not repeat the question: it selects ScreenLines.
    return outputMethodFromNumber(number);
}

}  // namespace dialogue
