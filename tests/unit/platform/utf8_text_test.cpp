// UTF-8 text and the code page 437 bytes it stands for: the one rule that
// typed keys and redirected input share, and the glyphs a redirected output
// gets.
#include "platform/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/glyph_encoding.h"
#include "platform/key_decoder.h"

namespace {

using platform::kByteWithoutUse;
using platform::TextByte;
using platform::textByteAt;

// The bytes that a whole input reads as, once nothing more follows it.
std::string textOf(std::string_view input) {
    std::string bytes;
    while (!input.empty()) {
        const TextByte next = textByteAt(input, false);
        if (next.unfinished || next.length == 0) {
            ADD_FAILURE() << "no progress";
            break;
        }
        bytes += static_cast<char>(next.byte);
        input.remove_prefix(next.length);
    }
    return bytes;
}

TEST(Utf8Text, ReadsCharactersAsTheirBytesAndTakesOtherBytesAsTheyAre) {
    struct {
        int line;
        std::string input;
        std::string bytes;
    } cases[] = {
        {__LINE__, "plain\r\n\x1b\x7f", "plain\r\n\x1b\x7f"},
        {__LINE__, "caf\xc3\xa9 \xe2\x96\x91\xe2\x96\x92\xe2\x96\x93", "caf\x82 \xb0\xb1\xb2"},
        {__LINE__, "\xe2\x8c\x82\xce\xb1\xc2\xa0", "\x7f\xe0\xff"},  // the house, alpha, the no-break space
        // The glyphs of the control characters that are text stand for them.
        {__LINE__, "\xe2\x98\xba\xe2\x86\x91", "\x01\x18"},  // Ctrl+A, Ctrl+X
        // No character of a line: the glyphs of Enter and Esc, the euro, an emoji.
        {__LINE__, "\xe2\x99\xaa\xe2\x86\x90\xe2\x82\xac\xf0\x9f\x98\x80", std::string(4, '\0')},
        // Not UTF-8: code page 437 bytes, a cut character, an overlong form, a surrogate.
        {__LINE__, "caf\x82 \xb0\xb1\xb2", "caf\x82 \xb0\xb1\xb2"},
        {__LINE__, "\xc3(\xe2\x96x", "\xc3(\xe2\x96x"},
        {__LINE__, "\xc0\xaf\xed\xa0\x80", "\xc0\xaf\xed\xa0\x80"},
        {__LINE__, "\xe2\x96", "\xe2\x96"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(textOf(c.input), c.bytes);
    }
}

TEST(Utf8Text, ACharacterCutShortWaitsForItsRest) {
    for (const std::string character : {"\xc3\xa9", "\xe2\x96\x91", "\xf0\x9f\x98\x80"}) {
        for (std::size_t cut = 1; cut < character.size(); ++cut) {
            SCOPED_TRACE(testing::PrintToString(character.substr(0, cut)));
            EXPECT_TRUE(textByteAt(character.substr(0, cut), true).unfinished);
            EXPECT_FALSE(textByteAt(character.substr(0, cut) + "x", true).unfinished);
        }
        const TextByte whole = textByteAt(character + "x", true);
        EXPECT_FALSE(whole.unfinished);
        EXPECT_EQ(whole.length, character.size());
    }
}

// Typed at a UTF-8 terminal or piped in under a UTF-8 locale, every character
// stands for the same byte, or for a key without a use in both.
TEST(Utf8Text, TheKeyboardReadsCharactersByTheSameRule) {
    const platform::KeyDecoder keyboard({}, platform::kDefaultEraseByte, true);
    std::string output;
    for (int b = 0; b < 256; ++b) platform::appendAsUtf8(output, std::string(1, static_cast<char>(b)));
    std::string characters = output + "\xe2\x82\xac\xf0\x9f\x98\x80\xe2\x99\xaa";
    const platform::GlyphEncoding screen(true);
    for (int b = 1; b < 32; ++b) characters.append(screen.bytes(b).data(), screen.size(b));
    std::string_view rest = characters;
    while (!rest.empty()) {
        const TextByte text = textByteAt(rest, false);
        const platform::DecodedKey key = keyboard.decode(rest, false);
        SCOPED_TRACE(testing::PrintToString(std::string(rest.substr(0, text.length))));
        if (static_cast<std::uint8_t>(rest[0]) >= 0x80) {
            EXPECT_EQ(key.length, text.length);
            const platform::Key expected = text.byte == kByteWithoutUse
                                               ? platform::Key::extended(platform::ScanCode::Unassigned)
                                               : platform::Key::typed(text.byte);
            EXPECT_EQ(key.key, expected);
        }
        rest.remove_prefix(text.length);
    }
}

// A redirected output shows the bytes from 80h as the screen does and keeps
// every byte below as it is (line ends, the bell); read back as text, each
// byte from 80h is itself again.
TEST(Utf8Text, OutputBytesFrom80hAreTheirGlyphs) {
    const platform::GlyphEncoding screen(true);
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        std::string output = "x";
        platform::appendAsUtf8(output, byte);
        if (b < 0x80) {
            EXPECT_EQ(output, "x" + byte);
            continue;
        }
        EXPECT_EQ(output.substr(1), std::string(screen.bytes(b).data(), screen.size(b)));
        EXPECT_EQ(textOf(output.substr(1)), byte);
    }
}

}  // namespace
