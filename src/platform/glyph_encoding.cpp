/*
 * Fills both tables once, at construction, so that later lookups only index them.
 */
#include "platform/glyph_encoding.h"

#include "platform/code_page_437.h"

namespace platform {

GlyphEncoding::GlyphEncoding(bool utf8) {
    for (int b = 0; b < 256; ++b) {
        const char32_t c = glyphOf(static_cast<std::uint8_t>(b));
        Bytes& bytes = bytes_[static_cast<std::size_t>(b)];
        std::uint8_t& size = sizes_[static_cast<std::size_t>(b)];
        // Appends at the size so far, which starts at 0 from the member initialisers; no glyph
        // takes more than three calls, within its room of 4.
        auto put = [&bytes, &size](int byte) { bytes[size++] = static_cast<char>(byte); };
        if (c >= 0x20 && c < 0x7F) {
            put(static_cast<int>(c));
        } else if (!utf8) {
            put('?');
        } else if (c < 0x800) {
            // Two bytes: 110xxxxx 10xxxxxx.
            put(0xC0 | static_cast<int>(c >> 6));
            put(0x80 | static_cast<int>(c & 0x3F));
        } else {
            // Three bytes: 1110xxxx 10xxxxxx 10xxxxxx (every glyph lies below U+10000).
            put(0xE0 | static_cast<int>(c >> 12));
            // U+2591 becomes E2 96 91: 2591h >> 6 is 96h, its low six bits are 16h, and 80h makes
            // that 96h.
            put(0x80 | static_cast<int>((c >> 6) & 0x3F));
            put(0x80 | static_cast<int>(c & 0x3F));
        }
    }
}

}  // namespace platform
