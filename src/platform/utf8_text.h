// Characters in UTF-8 and the code page 437 bytes they stand for, by one rule
// for everything that comes in as text: keys typed at a UTF-8 terminal, and a
// redirected standard input under a UTF-8 locale. A character that code page
// 437 has is its byte, as long as that byte is a character of a typed line
// (so the musical note, the glyph of 13, is never Enter); any other character
// is a key without a use. The other way, the bytes from 80h of a redirected
// standard output become their glyphs in UTF-8, as the screen shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// How the bytes at the front of some input stand as UTF-8.
struct Utf8Character {
    enum class Status : std::uint8_t {
        Whole,       // a character of `length` bytes
        Unfinished,  // the beginning of one whose rest has not come yet
        Invalid,     // `length` bytes that begin no character (at least 1)
    };
    Status status = Status::Unfinished;
    char32_t character = 0;
    std::size_t length = 0;
};

// The character at the front of bytes (which must not be empty). With
// moreMayFollow, a character cut short is Unfinished; without it, Invalid.
Utf8Character utf8CharacterAt(std::string_view bytes, bool moreMayFollow);

// The byte that a character stands for as typed text; nothing for a key
// without a use.
std::optional<std::uint8_t> typedByteOf(char32_t character);

// One byte of text read from bytes: a character's byte, `length` the bytes it
// took; or nothing yet, when a character's rest may still come.
struct TextByte {
    bool unfinished = false;
    std::uint8_t byte = 0;
    std::size_t length = 0;
};

// The byte that a character without a use comes as in a stream of bytes: 0,
// which as a key is one without a use too.
inline constexpr std::uint8_t kByteWithoutUse = 0;

// The next byte of UTF-8 text at the front of bytes (not empty): ASCII as it
// is, a whole character as the byte it stands for (kByteWithoutUse for a key
// without a use), and a byte that begins no character as it is.
TextByte textByteAt(std::string_view bytes, bool moreMayFollow);

// Appends bytes to text, those from 80h as their code page 437 glyphs in UTF-8.
void appendAsUtf8(std::string& text, std::string_view bytes);

}  // namespace platform
