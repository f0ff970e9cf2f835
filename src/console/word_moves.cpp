// The word moves of the line being typed: Ctrl+Left and Ctrl+Right, which
// a terminal sends as its own sequences (platform/key_decoder.cpp) and which
// Ctrl+B and Ctrl+F also give (edit_command.cpp names the commands, and
// switches insert off for them as for every move). Letters and digits make
// words; every other byte separates them.
#include "console/edited_line.h"

namespace console {

namespace {

bool isWordCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

void EditedLine::wordLeft() {
    while (editPosition_ > 0 && !isWordCharacter(text_[editPosition_ - 1])) --editPosition_;
    while (editPosition_ > 0 && isWordCharacter(text_[editPosition_ - 1])) --editPosition_;
}

void EditedLine::wordRight() {
    while (editPosition_ < text_.size() && isWordCharacter(text_[editPosition_])) ++editPosition_;
    while (editPosition_ < text_.size() && !isWordCharacter(text_[editPosition_])) ++editPosition_;
}

}  // namespace console
