// Code page 437, the PC's character set: the glyph of every byte, and the
// byte of a glyph. Bytes 1 to 31 and 127 have glyphs of their own (1 is the
// smiling face), so a cell never shows a control code.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The Unicode character that shows byte b; byte 0 shows as a blank.
char32_t glyphOf(std::uint8_t b);

// The byte whose glyph is c, if code page 437 has one (ASCII included).
std::optional<std::uint8_t> byteOfGlyph(char32_t c);

}  // namespace platform
