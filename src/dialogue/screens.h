// The four dialogue screens: the introduction, the phrase entry, the
// output-method menu and the repeat prompts.
#pragma once

#include <string_view>

#include "arrangement/variables.h"
#include "console/console.h"
#include "dialogue/output_method.h"
#include "dialogue/screen_flow.h"

namespace dialogue {

// The title block, the explanation and the minimum number of lines.
void runIntroduction(console::Console& console, Variables& variables);
// The ten phrases.
void runPhraseEntry(console::Console& console, Variables& variables);
// The four outputs and the number that chooses one.
OutputMethod runOutputMenu(console::Console& console);
// "try again? (y/n) " and, on yes, "with new variables? (y/n) ".
RepeatChoice runRepeatPrompts(console::Console& console);

// Whether an answer counts as yes: its first character, folded to upper case, is "Y".
bool answersYes(std::string_view answer);

// The maker's notice under the title.
inline constexpr std::string_view kMakersNotice = "a phrase arranger for the pc";

}  // namespace dialogue
