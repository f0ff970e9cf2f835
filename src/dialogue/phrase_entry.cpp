/*
 * Asks for ten phrases in turn and stores each at the index of its prompt, so the prompt " 1: "
 * fills element 0. A blank line is accepted and stored as an empty phrase, keeping its place.
 */
#include <array>

#include "console/text_color.h"
#include "dialogue/screens.h"

namespace dialogue {

using namespace console::colors;

namespace {

struct PhrasePrompt {
    console::TextColor color;
    std::string_view prompt;
};

// The size of this table sets the number of questions, so variables.phrases must have at least as
// many elements.
constexpr std::array<PhrasePrompt, 10> kPhrasePrompts{{
    {Grey, " 1: "},
    {White, " 2: "},
    {BrightWhite, " 3: "},
    {White, " 4: "},
    {Grey, " 5: "},
    {White, " 6: "},
    {BrightWhite, " 7: "},
    {White, " 8: "},
    {Grey, " 9: "},
    {White, "10: "},
}};

}  // namespace

void runPhraseEntry(console::Console& console, Variables& variables) {
    console.clearScreen();
    console.setForeground(BrightWhite);
    console.writeLine("feel free to leave any of these blank");
    console.setForeground(White);
    console.writeLine("====================================");
    console.writeLine("");
    for (std::size_t k = 0; k < kPhrasePrompts.size(); ++k) {
        console.setForeground(kPhrasePrompts[k].color);
        variables.phrases[k] = console.readText(kPhrasePrompts[k].prompt);
    }
}

}  // namespace dialogue
