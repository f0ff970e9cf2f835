/*
 * Checks the mapping between code page 437 bytes and Unicode glyphs: sample pairs in both
 * directions, then bytes 1 to 255 for distinct, printable glyphs, and finally a character that has
 * no byte.
 */
#include "platform/code_page_437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(CodePage437, KnownGlyphs) {
    struct {
        int line;
        std::uint8_t byte;
        char32_t glyph;
    } cases[] = {
        {__LINE__, 0x01, U'\u263A'}, {__LINE__, 0x07, U'\u2022'}, {__LINE__, 0x1A, U'\u2192'},
        {__LINE__, 0x41, U'A'},      {__LINE__, 0x7F, U'\u2302'}, {__LINE__, 0x82, U'\u00E9'},
        {__LINE__, 0xB0, U'\u2591'}, {__LINE__, 0xDB, U'\u2588'}, {__LINE__, 0xE1, U'\u00DF'},
        {__LINE__, 0xFF, U'\u00A0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(platform::glyphOf(c.byte), c.glyph);
        EXPECT_EQ(platform::byteOfGlyph(c.glyph), c.byte);
    }
}

TEST(CodePage437, EveryByteFrom1HasItsOwnGlyphAndNoneIsAControlCode) {
    std::set<char32_t> seen;
    // An int, because an 8-bit counter could never reach 256.
    for (int b = 1; b < 256; ++b) {
        const char32_t glyph = platform::glyphOf(static_cast<std::uint8_t>(b));
        EXPECT_GE(glyph, U' ') << b;
        EXPECT_NE(glyph, U'\u007F') << b;
        // Unicode keeps 0x80 to 0x9F for control codes, so byte 0x82 must not pass through
        // unchanged.
        EXPECT_TRUE(glyph < 0x80 || glyph >= 0xA0) << b;
        EXPECT_TRUE(seen.insert(glyph).second) << "glyph of " << b << " repeats";
    }
    EXPECT_EQ(platform::byteOfGlyph(U'\u20AC'), std::nullopt);  // the euro sign is not in the set
}

}  // namespace
