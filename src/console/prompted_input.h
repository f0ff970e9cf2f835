// Prompted input: every answer is one prompt and one typed line. The
// Console's readText and readWholeNumber (defined beside these functions) write
// the prompt, have the line typed, end it and convert it by the text rules or
// the number rules; a refused line gets "Redo from start" and the prompt again.
// Also the text functions with which the repeat prompts test an answer.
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
