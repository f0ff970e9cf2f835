// Prompted input: the text rules and the number rules that turn a typed line
// into an answer, and the text functions of the repeat prompts. readText and
// readWholeNumber themselves are operations of the Console.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// A text of the first character of text; empty for an empty text.
std::string firstCharacter(std::string_view text);
// The text with "a" to "z" replaced by "A" to "Z"; all other bytes unchanged.
std::string upperCaseAscii(std::string_view text);
// The same length and the same byte at every position.
bool sameText(std::string_view a, std::string_view b);

}  // namespace console
