// The line being typed: its text (0 to 255 characters), the edit position
// (the index of the character at the cursor, equal to the length after the
// last character) and the insert mode. Only the text: where the line stands
// on the screen is the editor's business.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

class EditedLine {
public:
    static constexpr std::size_t kMaximumLength = 255;

    const std::string& text() const { return text_; }
    std::size_t editPosition() const { return editPosition_; }
    bool insertMode() const { return insertMode_; }

    void switchInsertOff() { insertMode_ = false; }
    void toggleInsertMode() { insertMode_ = !insertMode_; }

    // Puts characters in at the edit position, inserting or replacing by the
    // insert mode, and moves past them. False (text unchanged) when the text
    // would grow beyond 255 characters: the characters are refused as a whole.
    bool type(std::string_view characters);
    // Types as many blanks as take the edit position to the next multiple of 8.
    bool tab();
    // One to the right; at the end of the text it types a blank.
    bool right();
    // One to the left; nothing at 0.
    void left();
    void home() { editPosition_ = 0; }
    void end() { editPosition_ = text_.size(); }
    // The word moves (word_moves.cpp), Ctrl+Left and Ctrl+Right.
    // Left over separators, then over the word: to the word's first character, or 0.
    void wordLeft();
    // Right over the word, then over separators: to the next word's first character, or the end.
    void wordRight();
    // Erases from the edit position to the end.
    void eraseToEnd() { text_.erase(editPosition_); }
    // Erases the whole text.
    void eraseLine();
    // Deletes the character before the cursor, or the one under it at position 0.
    void backspace();
    // Deletes the character under the cursor; nothing at the end.
    void deleteCharacter();

private:
    std::string text_;
    std::size_t editPosition_ = 0;
    bool insertMode_ = false;
};

}  // namespace console
