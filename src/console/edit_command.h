// What each key means to the line editor. A key is either a character of the
// line (every byte from 32 to 255 and a few control characters) or one
// editing command; control characters and extended keys name the commands as
// the PC keyboard does, and a redirected standard input gives bytes, each
// read as the key of that character.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"

namespace console {

enum class EditCommand : std::uint8_t {
    TypeCharacter,  // a character of the line
    Enter,          // ends the line
    Break,          // Ctrl+C, Ctrl+Break: ends the program
    Left,
    Right,  // at the end of the line it types a blank
    Home,
    End,
    WordLeft,    // Ctrl+Left
    WordRight,   // Ctrl+Right
    EraseToEnd,  // Ctrl+End
    EraseLine,   // Esc
    LineFeed,    // Ctrl+J: insert off, nothing else
    Backspace,
    Delete,
    Tab,          // blanks up to the next multiple of 8
    Insert,       // switches insert mode on or off
    LabelLine,    // Ctrl+T: shows or hides the function-key label line
    FunctionKey,  // F1 to F12: no key has a text, so nothing happens
    Unused,       // every other key: the bell
};

struct EditorInput {
    EditCommand command = EditCommand::Unused;
    // The character, for TypeCharacter.
    std::uint8_t character = 0;
};

// The meaning of a character code: a key of the keyboard with a non-zero
// character code, or one byte of a redirected standard input (0 included).
EditorInput inputOfCharacter(std::uint8_t character);
// The meaning of a key of the keyboard, Ctrl+Break and extended keys included.
EditorInput inputOfKey(platform::Key key);
// Whether the command switches insert mode off before it is carried out.
bool switchesInsertOff(EditCommand command);

}  // namespace console
