// One character cell of the text screen: a code page 437 byte and its colour
// attribute (background * 16 + foreground), as the colour adapter stores them.
#pragma once

#include <cstdint>

namespace platform {

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 7;

    friend bool operator==(const Cell&, const Cell&) = default;
};

// The three looks of the cursor: hidden while the program writes, an underline
// in overwrite mode and a block in insert mode while the line editor waits.
enum class CursorShape : std::uint8_t { Hidden, Underline, Block };

}  // namespace platform
