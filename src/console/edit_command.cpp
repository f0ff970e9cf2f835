#include "console/edit_command.h"

#include <array>

#include "platform/line_characters.h"

namespace console {

namespace {

using C = EditCommand;

struct ControlCommand {
    std::uint8_t character;
    EditCommand command;
};

// The control characters that are editing commands. Those that are
// characters of the line (platform/line_characters.h) have none; every other
// control character is a key without a use.
constexpr ControlCommand kControlCommands[] = {
    {2, C::WordLeft},    // Ctrl+B
    {3, C::Break},       // Ctrl+C
    {5, C::EraseToEnd},  // Ctrl+E
    {6, C::WordRight},   // Ctrl+F
    {8, C::Backspace},   // Ctrl+H
    {9, C::Tab},         // Ctrl+I
    {10, C::LineFeed},   // Ctrl+J
    {11, C::Home},       // Ctrl+K
    {13, C::Enter},      // Ctrl+M
    {14, C::End},        // Ctrl+N
    {18, C::Insert},     // Ctrl+R
    {20, C::LabelLine},  // Ctrl+T
    {21, C::EraseLine},  // Ctrl+U
    {27, C::EraseLine},  // Esc
    {28, C::Right},     {29, C::Left},
};

// The command of each control character 0 to 31 that is no character of the
// line, looked up by the character.
constexpr std::array<EditCommand, 32> controlCharacterTable() {
    std::array<EditCommand, 32> table{};
    table.fill(C::Unused);
    for (const ControlCommand& entry : kControlCommands) table[entry.character] = entry.command;
    return table;
}

constexpr std::array<EditCommand, 32> kControlCharacters = controlCharacterTable();

// A character of the line is never also a command.
constexpr bool commandsAreNoLineCharacters() {
    for (const ControlCommand& entry : kControlCommands)
        if (platform::isLineCharacter(entry.character)) return false;
    return true;
}
static_assert(commandsAreNoLineCharacters());

// The meaning of an extended key, by its scan code.
EditCommand commandOfScanCode(platform::ScanCode scan) {
    using platform::ScanCode;
    switch (scan) {
        case ScanCode::Left:
            return C::Left;
        case ScanCode::Right:
            return C::Right;
        case ScanCode::Home:
            return C::Home;
        case ScanCode::End:
            return C::End;
        case ScanCode::CtrlLeft:
            return C::WordLeft;
        case ScanCode::CtrlRight:
            return C::WordRight;
        case ScanCode::CtrlEnd:
            return C::EraseToEnd;
        case ScanCode::Insert:
            return C::Insert;
        case ScanCode::Delete:
            return C::Delete;
        case ScanCode::F1:
        case ScanCode::F2:
        case ScanCode::F3:
        case ScanCode::F4:
        case ScanCode::F5:
        case ScanCode::F6:
        case ScanCode::F7:
        case ScanCode::F8:
        case ScanCode::F9:
        case ScanCode::F10:
        case ScanCode::F11:
        case ScanCode::F12:
            return C::FunctionKey;
        default:
            return C::Unused;  // Up, Down, Ctrl+Home, Ctrl+PgDn, PgUp, PgDn, Shift+Tab, ...
    }
}

}  // namespace

EditorInput inputOfCharacter(std::uint8_t character) {
    if (platform::isLineCharacter(character)) return EditorInput{C::TypeCharacter, character};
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
        case C::Enter:
        case C::Break:
        case C::Left:
        case C::Right:
        case C::Home:
        case C::End:
        case C::WordLeft:
        case C::WordRight:
        case C::EraseToEnd:
        case C::EraseLine:
        case C::LineFeed:
            return true;
        default:
            return false;
    }
}

}  // namespace console
