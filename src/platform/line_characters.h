// Which bytes are characters of a typed line. Every byte from 32 on is, and
// so are the control characters that the line editor has no command for
// (Ctrl+A, Ctrl+D, Ctrl+O, Ctrl+P, Ctrl+Q, Ctrl+S and Ctrl+V to Ctrl+Z); the
// other control characters are editing commands (13 is Enter, 8 Backspace,
// 27 Esc, ...) or keys without a use.
//
// The rule lives here, below both of its users: the line editor takes a
// control character as text or as a command by it, and the key decoder lets
// a UTF-8 character stand for its code page 437 byte only when that byte is
// text, so that typing the glyph of 13 (a musical note) is never Enter.
#pragma once

#include <cstdint>

namespace platform {

constexpr bool isLineCharacter(std::uint8_t b) {
    if (b >= 32) return true;
    return b == 1 || b == 4 || b == 15 || b == 16 || b == 17 || b == 19 || (b >= 22 && b <= 26);
}

}  // namespace platform
