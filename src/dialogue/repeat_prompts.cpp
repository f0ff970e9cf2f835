/*
 * Asks in grey whether to run again and, only after a yes, whether to take new variables, and
 * turns the two answers into the RepeatChoice that picks the next state of the screen flow.
 */
#include "console/prompted_input.h"
#include "console/text_color.h"
#include "dialogue/screens.h"

namespace dialogue {

using namespace console::colors;

bool answersYes(std::string_view answer) {
    return console::sameText(console::upperCaseAscii(console::firstCharacter(answer)), "Y");
}

RepeatChoice runRepeatPrompts(console::Console& console) {
    console.writeLine("");
    console.setForeground(Grey);
    const std::string tryAgain = console.readText("try again? (y/n) ");
    // Restored before the branch, so that both ways out leave the same colour.
    console.setForeground(BrightWhite);
    if (!answersYes(tryAgain)) return RepeatChoice::Quit;
    console.setForeground(Grey);
    const std::string newVariables = console.readText("with new variables? (y/n) ");
    console.setForeground(BrightWhite);
    return answersYes(newVariables) ? RepeatChoice::NewVariables : RepeatChoice::SameVariables;
}

}  // namespace dialogue
