// The line being typed, edited (edited_line.h); its word moves are in word_moves.cpp.
#include "console/edited_line.h"

#include <algorithm>

namespace console {

bool EditedLine::type(std::string_view characters) {
    const std::size_t count = characters.size();
    // Overwriting lengthens the line only by what runs past its end: 4 characters at position 3 of
    // a 5-character text give 7, inserting them gives 9.
    const std::size_t length = insertMode_ ? text_.size() + count : std::max(text_.size(), editPosition_ + count);
    // Checked before any change, so a refused text leaves line and position as they were.
    if (length > kMaximumLength) return false;
    if (insertMode_)
        text_.insert(editPosition_, characters);
    else
        text_.replace(editPosition_, std::min(count, text_.size() - editPosition_), characters);
    editPosition_ += count;
    return true;
}

// Position 5 gets 3 blanks, position 8 a full 8; in overwrite mode they replace the characters
// there.
bool EditedLine::tab() { return type(std::string(8 - editPosition_ % 8, ' ')); }

bool EditedLine::right() {
    if (editPosition_ == text_.size()) return type(" ");
    ++editPosition_;
    return true;
}

void EditedLine::left() {
    if (editPosition_ > 0) --editPosition_;
}

void EditedLine::eraseLine() {
    text_.clear();
    editPosition_ = 0;
}

void EditedLine::backspace() {
    if (text_.empty()) return;
    // With nothing to the left, the first character goes instead and the position stays 0.
    if (editPosition_ == 0) {
        text_.erase(0, 1);
        return;
    }
    --editPosition_;
    text_.erase(editPosition_, 1);
}

void EditedLine::deleteCharacter() {
    // At the end of the line there is nothing to delete.
    if (editPosition_ < text_.size()) text_.erase(editPosition_, 1);
}

}  // namespace console
