// The terminal renderer: the exact bytes it sends for scrolls, changes,
// glyphs, colours, blanks and the cursor, written by the console into the
// display memory as the program does.
#include "platform/linux/terminal_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/console.h"
#include "support/memory_platform.h"

namespace {

using platform::CursorShape;
using platform::linux_host::TerminalCapabilities;
using platform::linux_host::TerminalRenderer;
using testing_support::MemoryPlatform;

constexpr TerminalCapabilities kBce{true, false, true};
constexpr TerminalCapabilities kNoBce{true, false, false};

// What every first frame begins with: the cursor hidden, white on black, the
// whole screen as scroll region, the display erased.
const std::string kFirstFrame = "\x1b[?25l\x1b[0;37;40m\x1b[r\x1b[J";

class TerminalRendererTest : public ::testing::Test {
protected:
    MemoryPlatform machine;
    console::Console console{machine.platform};
    std::string sent;
    std::unique_ptr<TerminalRenderer> renderer;

    void SetUp() override { start(kBce); }

    // A renderer on the display memory, whose bytes land in `sent`.
    void start(TerminalCapabilities capabilities) {
        renderer = std::make_unique<TerminalRenderer>(machine.display, capabilities,
                                                      [this](std::string_view bytes) { sent.append(bytes); });
        machine.display.setObserver(renderer.get());
    }

    // The bytes of one present (and of whatever the console did before it).
    std::string presented() {
        renderer->present();
        std::string bytes = std::move(sent);
        sent.clear();
        return bytes;
    }

    // A cleared screen, presented, so that what follows is a change.
    void presentClearedScreen() {
        console.clearScreen();
        presented();
    }

    // What a fresh renderer sends for one byte in row 3, column 10 of a blank screen.
    std::string sentForByte(TerminalCapabilities capabilities, std::uint8_t byte) {
        start(capabilities);
        presentClearedScreen();
        console.moveCursor(3, 10);
        console.screenWriteCharacter(byte);
        return presented();
    }
};

TEST_F(TerminalRendererTest, AScrollIsOneLineFeedAndTheNewRowOnly) {
    struct {
        int line;
        TerminalCapabilities capabilities;
        std::string secondScroll;
    } cases[] = {
        // The terminal blanks the new row in black itself.
        {__LINE__, kBce, "\r\nline 26"},
        // Without back colour erase the new row is in the terminal's default
        // colour, so its blanks are sent too.
        {__LINE__, kNoBce, "\r\nline 26" + std::string(73, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        start(c.capabilities);
        console.clearScreen();
        for (int line = 1; line <= 23; ++line) console.writeLine("line " + std::to_string(line));
        console.writeText("line 24");
        presented();

        console.lineEnd();
        console.writeText("line 25");
        // DECSTBM for rows 1 to 24 the first time, the line feed at its bottom.
        const std::string firstScroll = "\x1b[1;24r\x1b[24H\nline 25";
        EXPECT_EQ(presented(), c.capabilities.backColorErase ? firstScroll : firstScroll + std::string(73, ' '));
        console.lineEnd();
        console.writeText("line 26");
        EXPECT_EQ(presented(), c.secondScroll);
        EXPECT_EQ(machine.row(23), "line 25");
    }
}

TEST_F(TerminalRendererTest, RowsAboveAScrollAreBroughtUpToDateFirst) {
    presentClearedScreen();
    // Appended rather than "r" + std::to_string(...): g++ 12 at -O3 inlines
    // that insert at the front and warns of an overlap that cannot happen.
    for (int line = 1; line <= 24; ++line) console.writeLine(std::string("r").append(std::to_string(line)));
    const std::string bytes = presented();
    // Row 24 gets its text before the line feed moves it to row 23.
    EXPECT_NE(bytes.find("r24\x1b[1;24r\x1b[24H\n"), std::string::npos) << bytes;
    EXPECT_EQ(machine.row(23), "r24");
}

TEST_F(TerminalRendererTest, OnlyChangesAreSent) {
    presentClearedScreen();
    console.writeText("hello world");
    EXPECT_EQ(presented(), "hello world");
    EXPECT_EQ(presented(), "");  // nothing changed, nothing sent

    console.moveCursor(1, 5);
    console.writeText("O");
    EXPECT_EQ(presented(), "\x1b[7DO");  // back from column 12 to 5

    console.moveCursor(1, 1);
    console.setForeground(12);
    console.writeText("h");
    EXPECT_EQ(presented(), "\r\x1b[91mh");  // the same character in another colour
}

TEST_F(TerminalRendererTest, ShortGapsAreRewrittenAndBlankTailsErased) {
    struct {
        int line;
        TerminalCapabilities capabilities;
        std::string expected;
    } cases[] = {
        {__LINE__, kBce, "\rshort\x1b[K"},
        {__LINE__, kNoBce, "\rshort" + std::string(55, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        start(c.capabilities);
        presentClearedScreen();
        console.writeText(std::string(60, 'x'));
        presented();
        console.clearScreen();
        console.writeText("short");
        EXPECT_EQ(presented(), c.expected);

        console.moveCursor(1, 1);
        console.writeText("S");
        console.moveCursor(1, 4);
        console.writeText("R");
        EXPECT_EQ(presented(), "\rShoR");  // "ho" between the two changes goes out again
    }
}

TEST_F(TerminalRendererTest, AGapIsRewrittenOnlyWhenEachOfItsCellsTakesOneByte) {
    struct {
        int line;
        std::string row;       // the row as presented first
        std::string expected;  // after its first and last characters changed
    } cases[] = {
        {__LINE__, "a-b", "\rA-B"},
        {__LINE__, "a--b", "\rA--B"},
        {__LINE__, "a---b", "\rA---B"},
        {__LINE__, "a----b", "\rA\x1b[4CB"},  // too long: stepped over
        {__LINE__, "a\xb0z", "\rA\x1b[CZ"},   // a glyph of three bytes: stepped over
        {__LINE__, "a-\xb0-b", "\rA\x1b[3CB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        presentClearedScreen();
        console.writeText(c.row);
        presented();
        console.moveCursor(1, 1);
        console.writeText("A");
        console.moveCursor(1, static_cast<int>(c.row.size()));
        console.writeText(std::string(1, static_cast<char>(c.row.back() - 'a' + 'A')));
        EXPECT_EQ(presented(), c.expected);
    }
}

TEST_F(TerminalRendererTest, GlyphsOfCodePage437InUtf8) {
    struct {
        int line;
        std::uint8_t byte;
        std::string glyph;
    } cases[] = {
        {__LINE__, 0x01, "\u263A"}, {__LINE__, 0x02, "\u263B"}, {__LINE__, 0x07, "\u2022"}, {__LINE__, 0x08, "\u25D8"},
        {__LINE__, 0x0A, "\u25D9"}, {__LINE__, 0x0D, "\u266A"}, {__LINE__, 0x1B, "\u2190"}, {__LINE__, 0x1F, "\u25BC"},
        {__LINE__, 0x7F, "\u2302"}, {__LINE__, 0x80, "\u00C7"}, {__LINE__, 0xB0, "\u2591"}, {__LINE__, 0xDB, "\u2588"},
        {__LINE__, 0xE9, "\u0398"}, {__LINE__, 0xFF, "\u00A0"}, {__LINE__, 'A', "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(sentForByte(kBce, c.byte), "\x1b[3;10H" + c.glyph);
    }
}

TEST_F(TerminalRendererTest, NoCellByteReachesTheTerminalAsAControlCode) {
    for (const TerminalCapabilities capabilities : {kBce, TerminalCapabilities{false, false, true}}) {
        SCOPED_TRACE(capabilities.utf8 ? "UTF-8" : "ASCII");
        for (int b = 1; b < 256; ++b) {
            if (b == ' ') continue;  // a blank on a blank screen sends nothing
            SCOPED_TRACE(b);
            const std::string bytes = sentForByte(capabilities, static_cast<std::uint8_t>(b));
            ASSERT_EQ(bytes.rfind("\x1b[3;10H", 0), 0u) << bytes;
            const std::string glyph = bytes.substr(7);
            ASSERT_FALSE(glyph.empty());
            for (char c : glyph) {
                const auto u = static_cast<unsigned char>(c);
                EXPECT_TRUE(u >= 0x20 && u != 0x7F) << "byte " << int(u) << " sent";
                if (!capabilities.utf8) {
                    EXPECT_LT(u, 0x7F) << "not ASCII";
                }
            }
        }
    }
}

TEST_F(TerminalRendererTest, OutsideUtf8AByteWithoutAnAsciiGlyphIsAQuestionMark) {
    start(TerminalCapabilities{false, false, true});
    presentClearedScreen();
    console.writeText(std::string("A\x01\x0d\x7f\xb0\xe9\xff~z", 9));
    EXPECT_EQ(presented(), "A??????~z");
}

TEST_F(TerminalRendererTest, DosColoursMapOntoTheTerminalsSixteen) {
    struct {
        int line;
        int color;
        std::string ansi;       // the 16-colour code
        std::string trueColor;  // the VGA palette
    } cases[] = {
        {__LINE__, 0, "30", "38;2;0;0;0"},        {__LINE__, 1, "34", "38;2;0;0;170"},
        {__LINE__, 2, "32", "38;2;0;170;0"},      {__LINE__, 3, "36", "38;2;0;170;170"},
        {__LINE__, 4, "31", "38;2;170;0;0"},      {__LINE__, 5, "35", "38;2;170;0;170"},
        {__LINE__, 6, "33", "38;2;170;85;0"},     {__LINE__, 8, "90", "38;2;85;85;85"},
        {__LINE__, 9, "94", "38;2;85;85;255"},    {__LINE__, 10, "92", "38;2;85;255;85"},
        {__LINE__, 11, "96", "38;2;85;255;255"},  {__LINE__, 12, "91", "38;2;255;85;85"},
        {__LINE__, 13, "95", "38;2;255;85;255"},  {__LINE__, 14, "93", "38;2;255;255;85"},
        {__LINE__, 15, "97", "38;2;255;255;255"},
    };
    for (const bool trueColor : {false, true}) {
        start(TerminalCapabilities{true, trueColor, true});
        presentClearedScreen();
        console.writeText("x");
        presented();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.line);
            console.moveCursor(1, 1);
            console.setForeground(c.color);
            console.writeText("x");
            EXPECT_EQ(presented(), "\r\x1b[" + (trueColor ? c.trueColor : c.ansi) + "mx");
            // Back to white, so that the next case changes from a known colour.
            console.setForeground(7);
            console.moveCursor(1, 1);
            console.writeText("x");
            presented();
        }
    }
}

TEST_F(TerminalRendererTest, TheBlackBackgroundIsSetExplicitly) {
    start(TerminalCapabilities{true, true, true});
    EXPECT_EQ(presented(), "\x1b[?25l\x1b[0;38;2;170;170;170;48;2;0;0;0m\x1b[r\x1b[J");
}

TEST_F(TerminalRendererTest, WithoutBackColourEraseEveryBlankIsSentBlack) {
    start(kNoBce);
    std::string expected = kFirstFrame + std::string(80, ' ');
    for (int row = 2; row <= 25; ++row) expected += "\r\n" + std::string(80, ' ');
    EXPECT_EQ(presented(), expected);
}

TEST_F(TerminalRendererTest, CursorShownOnlyForTheLineEditor) {
    presentClearedScreen();
    console.moveCursor(5, 10);
    machine.display.setCursorShape(CursorShape::Underline);
    EXPECT_EQ(presented(), "\x1b[5;10H\x1b[4 q\x1b[?25h");  // DECSCUSR steady underline, DECTCEM on
    machine.display.setCursorShape(CursorShape::Block);
    EXPECT_EQ(presented(), "\x1b[2 q");
    console.writeText("ab");  // drawing hides the cursor first
    EXPECT_EQ(presented(), "\x1b[?25lab\x1b[?25h");
    machine.display.setCursorShape(CursorShape::Hidden);
    EXPECT_EQ(presented(), "\x1b[?25l");
}

TEST_F(TerminalRendererTest, TheCursorPastTheLastColumnShowsOnIt) {
    presentClearedScreen();
    console.moveCursor(2, 1);
    console.writeText(std::string(80, '-'));
    machine.display.setCursorShape(CursorShape::Underline);
    // After the last column the terminal may wait to wrap: no step back from there.
    EXPECT_EQ(presented(), "\r\n" + std::string(80, '-') + "\r\x1b[79C\x1b[4 q\x1b[?25h");
}

TEST_F(TerminalRendererTest, FinishPutsTheTerminalBackWithTheCursorWhereOutputLeftIt) {
    presentClearedScreen();
    console.writeLine("last line");
    machine.display.setCursorShape(CursorShape::Block);
    presented();
    machine.display.setCursorShape(CursorShape::Hidden);
    renderer->finish();
    EXPECT_EQ(sent, "\x1b[?25l\x1b[r\x1b[0m\x1b[2H\x1b[0 q\x1b[?25h");
}

TEST_F(TerminalRendererTest, BellGoesOutInOrder) {
    presentClearedScreen();
    console.writeText("a");
    renderer->bell();
    EXPECT_EQ(presented(),
              "\a"
              "a");  // the row is sent at the present, after the bell
    renderer->bell();
    console.writeText("b");
    EXPECT_EQ(presented(), "\ab");
}

TEST_F(TerminalRendererTest, ARedrawSendsTheWholeScreenAgain) {
    presentClearedScreen();
    console.setForeground(14);
    console.writeText("kept");
    console.moveCursor(25, 1);
    console.writeText("bottom");
    presented();

    bool wanted = true;
    renderer->setRedrawCheck([&wanted] { return std::exchange(wanted, false); });
    EXPECT_EQ(presented(), kFirstFrame + "\x1b[93mkept\x1b[25Hbottom");
    EXPECT_EQ(presented(), "");  // asked once, drawn once
}

}  // namespace
