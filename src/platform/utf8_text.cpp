#include "platform/utf8_text.h"

#include <algorithm>

#include "platform/code_page_437.h"
#include "platform/glyph_encoding.h"
#include "platform/line_characters.h"

namespace platform {

namespace {

std::uint8_t byteAt(std::string_view bytes, std::size_t index) { return static_cast<std::uint8_t>(bytes[index]); }

constexpr Utf8Character invalid(std::size_t length) { return {Utf8Character::Status::Invalid, 0, length}; }

}  // namespace

Utf8Character utf8CharacterAt(std::string_view bytes, bool moreMayFollow) {
    const std::uint8_t lead = byteAt(bytes, 0);
    if (lead < 0x80) return {Utf8Character::Status::Whole, lead, 1};
    std::size_t length;
    char32_t character;
    std::uint8_t lowest = 0x80, highest = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        character = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        character = lead & 0x0F;
        if (lead == 0xE0) lowest = 0xA0;   // no overlong forms
        if (lead == 0xED) highest = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        character = lead & 0x07;
        if (lead == 0xF0) lowest = 0x90;   // no overlong forms
        if (lead == 0xF4) highest = 0x8F;  // nothing past U+10FFFF
    } else {
        // 80h to C1h and F5h upwards can begin no character; giving up one byte lets the reader go
        // on with the next.
        return invalid(1);
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i == bytes.size()) return moreMayFollow ? Utf8Character{} : invalid(i);
        const std::uint8_t b = byteAt(bytes, i);
        // The offending byte is left out of the length because it may begin a character itself:
        // E2h 41h is invalid with length 1, and the 41h is then read as A.
        if (i == 1 ? (b < lowest || b > highest) : (b < 0x80 || b > 0xBF)) return invalid(i);
        // Each further byte adds six bits: E2h 82h ACh goes from 2h to 82h to 20ACh.
        character = (character << 6) | (b & 0x3F);
    }
    return {Utf8Character::Status::Whole, character, length};
}

std::optional<std::uint8_t> typedByteOf(char32_t character) {
    const std::optional<std::uint8_t> byte = byteOfGlyph(character);
    if (byte && isLineCharacter(*byte)) return byte;
    return std::nullopt;
}

TextByte textByteAt(std::string_view bytes, bool moreMayFollow) {
    const std::uint8_t lead = byteAt(bytes, 0);
    // ASCII skips typedByteOf, so control bytes such as a carriage return come through unchanged.
    if (lead < 0x80) return {false, lead, 1};
    const Utf8Character c = utf8CharacterAt(bytes, moreMayFollow);
    switch (c.status) {
        case Utf8Character::Status::Whole:
            return {false, typedByteOf(c.character).value_or(kByteWithoutUse), c.length};
        case Utf8Character::Status::Unfinished:
            return {true, 0, 0};
        case Utf8Character::Status::Invalid:
            break;
    }
    // Not UTF-8: the byte as it is, and the next one read afresh.
    return {false, lead, 1};
}

void appendAsUtf8(std::string& text, std::string_view bytes) {
    // Built at the first call and shared by later ones.
    static const GlyphEncoding glyphs(true);
    const auto fromHigh = [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; };
    while (!bytes.empty()) {
        // A run of ASCII, most of any output, goes in whole. Measured by hand
        // (no bench/ script redirects the output): a 455 KB listing into a
        // file took 7.7 ms byte by byte, 6.0 ms so, as under the C locale.
        const auto run = static_cast<std::size_t>(std::find_if(bytes.begin(), bytes.end(), fromHigh) - bytes.begin());
        text.append(bytes.data(), run);
        bytes.remove_prefix(run);
        if (bytes.empty()) return;
        const auto b = static_cast<std::uint8_t>(bytes.front());
        text.append(glyphs.bytes(b).data(), glyphs.size(b));
        bytes.remove_prefix(1);
    }
}

}  // namespace platform
