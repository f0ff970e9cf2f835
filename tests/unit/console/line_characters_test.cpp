// Which bytes are characters of a typed line, checked at each of its users
// against the one rule: the line editor types exactly those bytes and takes
// every other control character as a command or a key without a use, and the
// key decoder and the text of a redirected standard input turn the glyph of a
// byte into that byte exactly when it is a character of the line, so no glyph
// carries out a command.
#include "platform/line_characters.h"

#include <gtest/gtest.h>

#include <string>

#include "console/edit_command.h"
#include "platform/code_page_437.h"
#include "platform/key_decoder.h"
#include "platform/utf8_text.h"
#include "support/utf8_of.h"

namespace {

using console::EditCommand;
using platform::Key;
using testing_support::utf8Of;

TEST(LineCharacters, TheRuleItself) {
    // The control characters without a command of the editor, and every byte from 32 on.
    const std::string controlsThatAreText = {1, 4, 15, 16, 17, 19, 22, 23, 24, 25, 26};
    for (int b = 0; b < 256; ++b) {
        const bool expected = b >= 32 || controlsThatAreText.find(static_cast<char>(b)) != std::string::npos;
        EXPECT_EQ(platform::isLineCharacter(static_cast<std::uint8_t>(b)), expected) << "byte " << b;
    }
}

TEST(LineCharacters, TheEditorTypesExactlyTheCharactersOfTheLine) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const auto byte = static_cast<std::uint8_t>(b);
        const bool typed = console::inputOfCharacter(byte).command == EditCommand::TypeCharacter;
        EXPECT_EQ(typed, platform::isLineCharacter(byte)) << "a byte of a redirected standard input";
        if (b == 0) continue;  // the key 0000h is Ctrl+Break
        const bool keyTyped = console::inputOfKey(Key::typed(byte)).command == EditCommand::TypeCharacter;
        EXPECT_EQ(keyTyped, platform::isLineCharacter(byte)) << "a key of the keyboard";
    }
}

TEST(LineCharacters, TheDecoderTypesAGlyphOnlyWhenItsByteIsACharacterOfTheLine) {
    const platform::KeyDecoder decoder({}, platform::kDefaultEraseByte, true);
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const char32_t glyph = platform::glyphOf(byte);
        if (glyph < 0x80) continue;  // an ASCII glyph is the byte itself, a control code never
        SCOPED_TRACE(b);
        const std::string bytes = utf8Of(glyph);
        const platform::DecodedKey decoded = decoder.decode(bytes, false);
        ASSERT_EQ(decoded.decode, platform::Decode::Complete);
        ASSERT_EQ(decoded.length, bytes.size());
        if (platform::isLineCharacter(byte)) {
            EXPECT_EQ(decoded.key, Key::typed(byte));
            EXPECT_EQ(console::inputOfKey(decoded.key).command, EditCommand::TypeCharacter);
        } else {
            EXPECT_EQ(decoded.key, Key::extended(platform::ScanCode::Unassigned));
            EXPECT_EQ(console::inputOfKey(decoded.key).command, EditCommand::Unused);
        }
    }
}

TEST(LineCharacters, RedirectedTextTakesAGlyphAsItsByteOnlyWhenItIsACharacterOfTheLine) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const char32_t glyph = platform::glyphOf(byte);
        if (glyph < 0x80) continue;
        SCOPED_TRACE(b);
        const std::optional<std::uint8_t> typed = platform::typedByteOf(glyph);
        if (platform::isLineCharacter(byte))
            EXPECT_EQ(typed, byte);
        else
            EXPECT_EQ(typed, std::nullopt);
    }
}

}  // namespace
