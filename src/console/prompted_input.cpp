#include "console/prompted_input.h"

#include "console/console.h"
#include "console/line_editor.h"
#include "console/number_rules.h"
#include "console/text_rules.h"
#include "platform/ascii_case.h"

namespace console {

namespace {

// Writes the prompt as it is, has one line typed after it and ends the line.
std::string askLine(Console& console, std::string_view prompt) {
    console.writeWithoutFit(prompt);
    std::string line = LineEditor(console).editLine();
    console.lineEnd();
    // The typed line was shown on the screen although the prompt and the line
    // end went to the redirected standard output: end it there as well.
    if (console.consoleIn() && !console.consoleOut()) console.screenLineEnd();
    return line;
}

// Refuses the line: a line end, the message when there is one, and "Redo from start".
void refuseLine(Console& console, std::string_view message) {
    console.lineEnd();
    if (!message.empty()) console.writeLine(message);
    console.writeLine("Redo from start");
}

}  // namespace

std::string firstCharacter(std::string_view text) { return std::string(text.substr(0, 1)); }

std::string upperCaseAscii(std::string_view text) { return platform::ascii::upperCase(text); }

bool sameText(std::string_view a, std::string_view b) { return a == b; }

std::string Console::readText(std::string_view prompt) {
    for (;;) {
        if (std::optional<std::string> answer = textAnswer(askLine(*this, prompt))) return *answer;
        refuseLine(*this, {});
    }
}

std::int16_t Console::readWholeNumber(std::string_view prompt) {
    for (;;) {
        const WholeNumberAnswer answer = wholeNumberAnswer(askLine(*this, prompt));
        if (answer.accepted()) return answer.value;
        refuseLine(*this, refusalMessage(answer.refusal));
    }
}

}  // namespace console
