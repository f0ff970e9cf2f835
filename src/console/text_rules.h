// The text rules: how a typed line becomes a text answer.
//
// Leading blanks are skipped. An answer that begins with a double quote runs
// to the next double quote (or the end of the line) and keeps everything
// inside it; only blanks may follow the closing quote. Any other answer runs
// to the end of the line without its trailing blanks, and may not hold a
// comma, since a prompt takes exactly one answer. A refused line is answered
// with "Redo from start" alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace console {

// The text answer that a typed line gives, or nothing when the line is refused.
std::optional<std::string> textAnswer(std::string_view line);

}  // namespace console
