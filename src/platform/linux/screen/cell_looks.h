// How a cell looks on the terminal, which is what the renderer compares:
// its glyph, its foreground and its background. The blink bit (7) shows
// nothing here, and a blank (the space or byte 0) shows only its background.
#pragma once

#include <cstdint>

#include "platform/cell.h"

namespace platform::linux_host {

// White on black, the colours of an erased screen.
constexpr std::uint8_t kWhiteOnBlack = 0x07;

inline int foregroundOf(int attribute) { return attribute & 0x0F; }
// The background is bits 4 to 6.
inline int backgroundOf(int attribute) { return (attribute >> 4) & 0x07; }
inline bool isBlank(std::uint8_t character) { return character == ' ' || character == 0; }
// The printable ASCII characters other than the blank, whose glyphs are the characters themselves.
inline bool isPlainAscii(std::uint8_t character) { return character > ' ' && character < 0x7F; }

// Whether two cells look the same: blanks differ only by their background.
inline bool sameLook(Cell a, Cell b) {
    if (a == b) return true;
    if (isBlank(a.character) && isBlank(b.character)) return backgroundOf(a.attribute) == backgroundOf(b.attribute);
    return a.character == b.character && (a.attribute & 0x7F) == (b.attribute & 0x7F);
}

// Whether a cell shows right in the colours of an attribute (-1: unknown
// colours); a blank needs only the background.
inline bool showsIn(Cell cell, int attribute) {
    if (isBlank(cell.character)) return attribute >= 0 && backgroundOf(cell.attribute) == backgroundOf(attribute);
    return (cell.attribute & 0x7F) == attribute;
}

}  // namespace platform::linux_host
