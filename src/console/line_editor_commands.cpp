#include "console/line_editor_commands.h"

#include <array>

namespace console {

namespace {

using C = EditCommand;

// The control characters 0 to 31; the ones that are characters of the line
// are marked TypeCharacter.
constexpr std::array<EditCommand, 32> kControlCharacters{
    C::Unused,        // 0
    C::TypeCharacter, // 1  Ctrl+A
    C::WordLeft,      // 2
    C::Break,         // 3  Ctrl+C
    C::TypeCharacter, // 4  Ctrl+D
    C::EraseToEnd,    // 5
    C::WordRight,     // 6
    C::Unused,        // 7
    C::Backspace,     // 8
    C::Tab,           // 9
    C::LineFeed,      // 10
    C::Home,          // 11
    C::Unused,        // 12
    C::Enter,         // 13
    C::End,           // 14
    C::TypeCharacter, // 15 Ctrl+O
    C::TypeCharacter, // 16 Ctrl+P
    C::TypeCharacter, // 17 Ctrl+Q
    C::Insert,        // 18
    C::TypeCharacter, // 19 Ctrl+S
    C::LabelLine,     // 20 Ctrl+T
    C::EraseLine,     // 21
    C::TypeCharacter, // 22 Ctrl+V
    C::TypeCharacter, // 23 Ctrl+W
    C::TypeCharacter, // 24 Ctrl+X
    C::TypeCharacter, // 25 Ctrl+Y
    C::TypeCharacter, // 26 Ctrl+Z
    C::EraseLine,     // 27 Esc
    C::Right,         // 28
    C::Left,          // 29
    C::Unused,        // 30
    C::Unused,        // 31
};

// The meaning of an extended key, by its scan code.
EditCommand commandOfScanCode(platform::ScanCode scan) {
    using platform::ScanCode;
    switch (scan) {
        case ScanCode::Left: return C::Left;
        case ScanCode::Right: return C::Right;
        case ScanCode::Home: return C::Home;
        case ScanCode::End: return C::End;
        case ScanCode::CtrlLeft: return C::WordLeft;
        case ScanCode::CtrlRight: return C::WordRight;
        case ScanCode::CtrlEnd: return C::EraseToEnd;
        case ScanCode::Insert: return C::Insert;
        case ScanCode::Delete: return C::Delete;
        case ScanCode::F1: case ScanCode::F2: case ScanCode::F3: case ScanCode::F4:
        case ScanCode::F5: case ScanCode::F6: case ScanCode::F7: case ScanCode::F8:
        case ScanCode::F9: case ScanCode::F10: case ScanCode::F11: case ScanCode::F12:
            return C::FunctionKey;
        default: return C::Unused;  // Up, Down, Ctrl+Home, Ctrl+PgDn, PgUp, PgDn, Shift+Tab, ...
    }
}

}  // namespace

EditorInput inputOfCharacter(std::uint8_t character) {
    if (character >= 32) return EditorInput{C::TypeCharacter, character};
    return EditorInput{kControlCharacters[character], character};
}

EditorInput inputOfKey(platform::Key key) {
    if (key.isCtrlBreak()) return EditorInput{C::Break, 0};
    // The enhanced keyboard gives its cursor-pad keys with E0h or F0h as the
    // character code; they act like the keypad keys of the same scan code.
    const bool enhancedPad = (key.character == 0xE0 || key.character == 0xF0) && key.scan != platform::ScanCode::None;
    if (key.isExtended() || enhancedPad) return EditorInput{commandOfScanCode(key.scan), 0};
    return inputOfCharacter(key.character);
}

bool switchesInsertOff(EditCommand command) {
    switch (command) {
        case C::Enter: case C::Break: case C::Left: case C::Right: case C::Home: case C::End:
        case C::WordLeft: case C::WordRight: case C::EraseToEnd: case C::EraseLine: case C::LineFeed:
            return true;
        default: return false;
    }
}

}  // namespace console
