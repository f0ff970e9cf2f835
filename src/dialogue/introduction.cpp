/*
 * Shows the opening screen and stores the minimum number of lines typed at its end. Each colour is
 * set just before the text it applies to, so the calls must keep their order. The only result that
 * leaves the function is variables.minimumLines.
 */
#include "console/text_color.h"
#include "dialogue/screens.h"

namespace dialogue {

using namespace console::colors;

void runIntroduction(console::Console& console, Variables& variables) {
    console.clearScreen();
    console.setForeground(BrightWhite);
    console.writeLine("quendrilvasteum");
    console.setForeground(White);
    console.writeLine("===============");
    console.setForeground(Grey);
    console.writeLine(kMakersNotice);
    console.writeLine("");
    console.setForeground(Red);
    console.writeLine("this program will ask you for ten phrases/lines to be randomly arranged.");
    console.setForeground(Brown);
    console.writeLine("the number of lines in the end result is also randomly generated, ");
    console.setForeground(Yellow);
    console.writeLine("though you may specify the minimum number of lines arranged.  ");
    console.setForeground(Green);
    console.writeLine("keep in mind repetition will most likely occur with minimums > ten.");
    console.setForeground(Cyan);
    console.writeLine("after the results are output, you'll be given the opportunity to generate");
    console.setForeground(Blue);
    console.writeLine("a new set of results using your previously input phrases, or using new ones.");
    console.writeLine("");
    console.setForeground(Magenta);
    // readWholeNumber repeats the prompt until it accepts an answer, so the assignment happens
    // once, with an accepted number; no further range is applied here.
    variables.minimumLines = console.readWholeNumber("how few lines are acceptable? ");
    console.setForeground(BrightWhite);
    console.writeLine("");
}

}  // namespace dialogue
