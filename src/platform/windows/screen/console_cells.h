// A row of the display memory as the console's cells: each code page 437
// byte as its glyph in UTF-16 (every glyph of the code page is in the Basic
// Multilingual Plane, so one unit each), the attribute as it is. The PC's
// attribute and the console's are the same byte: blue 1, green 2, red 4 and
// intensity 8 for the foreground, the same four bits above them for the
// background.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "platform/cell.h"

namespace platform::windows_host {

class ConsoleCells {
public:
    ConsoleCells();

    // Fills count console cells from count cells of the display memory.
    void convert(const Cell* cells, int count, CHAR_INFO* into) const {
        for (int at = 0; at < count; ++at) {
            into[at].Char.UnicodeChar = glyphs_[cells[at].character];
            into[at].Attributes = cells[at].attribute;
        }
    }
    wchar_t glyph(std::uint8_t character) const { return glyphs_[character]; }

private:
    std::array<wchar_t, 256> glyphs_{};
};

}  // namespace platform::windows_host
