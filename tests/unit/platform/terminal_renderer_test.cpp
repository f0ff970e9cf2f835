// The terminal renderer, written to by the console as the program does.
// After every present a model of the terminal, fed the renderer's bytes, must
// show the display memory; on top of that the tests check the bytes: exactly
// where the bytes are what is asked for (a scroll as a line feed in the
// scroll region, the colours, the glyphs, the cursor's look, what is put back
// at the end), and within a bound where only their number matters (how the
// cursor gets to a changed cell).
#include "platform/linux/screen/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "console/console.h"
#include "support/memory_platform.h"
#include "unit/platform/terminal_model.h"

namespace {

using platform::CursorShape;
using platform::linux_host::TerminalCapabilities;
using platform::linux_host::TerminalRenderer;
using renderer_testing::TerminalModel;
using testing_support::MemoryPlatform;

constexpr TerminalCapabilities kBce{true, false, true};
constexpr TerminalCapabilities kNoBce{true, false, false};
// xterm's: back colour erase and the wrap on the next character after the last column.
constexpr TerminalCapabilities kWrapping{true, false, true, true};

// What every first frame begins with: the cursor hidden, white on black, the
// whole screen as scroll region, every row scrolled up into the scrollback
// from the bottom row, the cursor home.
const std::string kFirstFrame = "\x1b[?25l\x1b[0;37;40m\x1b[r\x1b[25H" + std::string(25, '\n') + "\x1b[H";

class TerminalRendererTest : public ::testing::Test {
protected:
    MemoryPlatform machine;
    console::Console console{machine.platform};
    std::string sent;
    std::unique_ptr<TerminalModel> model;
    std::unique_ptr<TerminalRenderer> renderer;

    void SetUp() override { start(kBce); }

    // A renderer on the display memory, whose bytes land in `sent` and in a
    // model of a terminal with the same capabilities.
    void start(TerminalCapabilities capabilities) {
        model = std::make_unique<TerminalModel>(machine.display.width(), machine.display.height(), capabilities);
        renderer = std::make_unique<TerminalRenderer>(machine.display, capabilities, [this](std::string_view bytes) {
            sent.append(bytes);
            model->take(bytes);
        });
        machine.display.setObserver(renderer.get());
        utf8 = capabilities.utf8;
    }

    // The bytes of one present (and of whatever the console did before it),
    // after which the terminal must show the display memory.
    std::string presented() {
        renderer->present();
        EXPECT_FALSE(model->fault()) << *model->fault();
        const std::optional<std::string> difference = renderer_testing::differenceOf(*model, machine.display, utf8);
        EXPECT_FALSE(difference) << *difference;
        std::string bytes = std::move(sent);
        sent.clear();
        return bytes;
    }

    bool utf8 = true;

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

// The bytes after the control sequences that begin them (the cursor's move).
std::string afterCursorMotion(const std::string& bytes) {
    std::size_t at = 0;
    while (at + 1 < bytes.size() && bytes[at] == '\x1b' && bytes[at + 1] == '[') {
        at += 2;
        while (at < bytes.size() && !(bytes[at] >= 0x40 && bytes[at] <= 0x7E)) ++at;
        ++at;
    }
    return bytes.substr(std::min(at, bytes.size()));
}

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
    // The cell and the shortest move back from column 12 to 5 (CUB 7).
    EXPECT_LE(presented().size(), 1u + 4u);

    console.moveCursor(1, 1);
    console.setForeground(12);
    console.writeText("h");
    // The same character in another colour: the colour, the cell and a carriage return.
    const std::string bytes = presented();
    EXPECT_TRUE(bytes.ends_with("\x1b[91mh")) << bytes;
    EXPECT_LE(bytes.size(), 1u + 6u);
}

TEST_F(TerminalRendererTest, ShortGapsAreRewrittenAndBlankTailsErased) {
    struct {
        int line;
        TerminalCapabilities capabilities;
        std::string expectedEnd;  // the text, then its blank tail erased or written
    } cases[] = {
        {__LINE__, kBce, "short\x1b[K"},
        {__LINE__, kNoBce, "short" + std::string(55, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        start(c.capabilities);
        presentClearedScreen();
        console.writeText(std::string(60, 'x'));
        presented();
        console.clearScreen();
        console.writeText("short");
        const std::string bytes = presented();
        EXPECT_TRUE(bytes.ends_with(c.expectedEnd)) << bytes;
        EXPECT_LE(bytes.size(), 1 + c.expectedEnd.size());  // a carriage return before it

        console.moveCursor(1, 1);
        console.writeText("S");
        console.moveCursor(1, 4);
        console.writeText("R");
        // "ho" between the two changes goes out again: as short as any move over it.
        EXPECT_LE(presented().size(), std::string("\rShoR").size());
    }
}

TEST_F(TerminalRendererTest, AGapIsRewrittenOnlyWhenEachOfItsCellsTakesOneByte) {
    struct {
        int line;
        std::string row;     // the row as presented first
        std::size_t atMost;  // the bytes after its first and last characters changed
    } cases[] = {
        {__LINE__, "a-b", std::string("\rA-B").size()},
        {__LINE__, "a--b", std::string("\rA--B").size()},
        {__LINE__, "a---b", std::string("\rA---B").size()},
        {__LINE__, "a----b", std::string("\rA\x1b[4CB").size()},  // too long: stepped over
        {__LINE__, "a\xb0z", std::string("\rA\x1b[CZ").size()},   // a glyph of three bytes: stepped over
        {__LINE__, "a-\xb0-b", std::string("\rA\x1b[3CB").size()},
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
        EXPECT_LE(presented().size(), c.atMost);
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
        const std::string bytes = sentForByte(kBce, c.byte);
        EXPECT_TRUE(bytes.ends_with(c.glyph)) << bytes;
        EXPECT_LE(bytes.size(), std::string("\x1b[3;10H").size() + c.glyph.size());
    }
}

TEST_F(TerminalRendererTest, NoCellByteReachesTheTerminalAsAControlCode) {
    for (const TerminalCapabilities& capabilities : {kBce, TerminalCapabilities{false, false, true}}) {
        SCOPED_TRACE(capabilities.utf8 ? "UTF-8" : "ASCII");
        for (int b = 1; b < 256; ++b) {
            if (b == ' ') continue;  // a blank on a blank screen sends nothing
            SCOPED_TRACE(b);
            const std::string bytes = sentForByte(capabilities, static_cast<std::uint8_t>(b));
            const std::string glyph = afterCursorMotion(bytes);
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
            const std::string change = "\x1b[" + (trueColor ? c.trueColor : c.ansi) + "mx";
            const std::string bytes = presented();
            EXPECT_TRUE(bytes.ends_with(change)) << bytes;
            EXPECT_LE(bytes.size(), 1 + change.size());  // a carriage return before it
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
    EXPECT_EQ(presented(),
              "\x1b[?25l\x1b[0;38;2;170;170;170;48;2;0;0;0m\x1b[r\x1b[25H" + std::string(25, '\n') + "\x1b[H");
}

TEST_F(TerminalRendererTest, WithoutBackColourEraseEveryBlankIsSentBlack) {
    start(kNoBce);
    const std::string bytes = presented();
    ASSERT_TRUE(bytes.starts_with(kFirstFrame)) << bytes;
    // Every cell a blank, black (as the model checks), with at most a CR LF between rows.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), ' '), 80 * 25);
    EXPECT_LE(bytes.size(), kFirstFrame.size() + 80 * 25 + 24 * 2);
}

TEST_F(TerminalRendererTest, CursorShownOnlyForTheLineEditor) {
    presentClearedScreen();
    console.moveCursor(5, 10);
    machine.display.setCursorShape(CursorShape::Underline);
    const std::string shown = presented();                       // moved to 5,10 (as the model checks), then:
    EXPECT_TRUE(shown.ends_with("\x1b[4 q\x1b[?25h")) << shown;  // DECSCUSR steady underline, DECTCEM on
    EXPECT_LE(shown.size(), std::string("\x1b[5;10H\x1b[4 q\x1b[?25h").size());
    machine.display.setCursorShape(CursorShape::Block);
    EXPECT_EQ(presented(), "\x1b[2 q");
    console.writeText("ab");  // drawing hides the cursor first
    EXPECT_EQ(presented(), "\x1b[?25lab\x1b[?25h");
    machine.display.setCursorShape(CursorShape::Hidden);
    EXPECT_EQ(presented(), "\x1b[?25l");
}

TEST_F(TerminalRendererTest, TheCursorPastTheLastColumnShowsOnIt) {
    for (const TerminalCapabilities& capabilities : {kBce, kWrapping}) {
        SCOPED_TRACE(capabilities.wrapsAfterLastColumn ? "wrapping" : "not wrapping");
        start(capabilities);
        presentClearedScreen();
        console.moveCursor(2, 1);
        console.writeText(std::string(80, '-'));
        machine.display.setCursorShape(CursorShape::Underline);
        // After the last column the terminal may wait to wrap, and steps are
        // counted from the last column: the model shows where they lead.
        const std::string bytes = presented();
        EXPECT_NE(bytes.find(std::string(80, '-')), std::string::npos) << bytes;
        EXPECT_TRUE(bytes.ends_with("\x1b[4 q\x1b[?25h")) << bytes;
        EXPECT_LE(bytes.size(), std::string("\r\n").size() + 80 + std::string("\x1b[2;80H\x1b[4 q\x1b[?25h").size());
        machine.display.setCursorShape(CursorShape::Hidden);
        console.clearScreen();
        presented();
    }
}

TEST_F(TerminalRendererTest, ALineRunsOnIntoTheNextRowByTheTerminalsWrap) {
    // 255 characters from column 5: the rest of row 1, two whole rows, 19 of the fourth.
    const std::string text = [] {
        std::string text;
        for (int i = 0; i < 255; ++i) text += static_cast<char>('a' + i % 26);
        return text;
    }();
    std::string blankAtRowEnd = text;
    blankAtRowEnd[75] = ' ';  // in column 80 of row 1, where the row was blank already
    const std::string& colourAtRowStart = text;
    struct {
        int line;
        TerminalCapabilities capabilities;
        int row;  // where the text begins, at column 5
        const std::string* text;
        int secondRowColour;  // the colour of the text from the second row on
        std::size_t atMost;   // the bytes besides the move to the text's start and its 255 glyphs
        int wraps;            // the terminal's own wraps among them
    } cases[] = {
        // The wrap carries the text on: the glyphs alone.
        {__LINE__, kWrapping, 1, &text, 7, 0, 3},
        // A blank already shown in the last column goes out again, shorter than CR LF.
        {__LINE__, kWrapping, 1, &blankAtRowEnd, 7, 0, 3},
        // Not where the terminal is not known to wrap: CR LF at each row end.
        {__LINE__, kBce, 1, &text, 7, 3 * 2, 0},
        // Not where the colours change at the row start: the wait for the wrap
        // would not be sure to outlast the colour change.
        {__LINE__, kWrapping, 1, &colourAtRowStart, 14, 2 + std::string("\x1b[93m").size(), 2},
        // Not from the bottom of the scroll area, where the wrap would scroll
        // it: the console scrolls it by a line feed in the region instead.
        {__LINE__, kWrapping, 22, &text, 7, std::string("\x1b[1;24r\x1b[24H\n").size(), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        start(c.capabilities);
        presentClearedScreen();
        console.moveCursor(c.row, 5);
        console.setForeground(7);
        console.writeText(c.text->substr(0, 76));
        console.setForeground(c.secondRowColour);
        console.writeText(c.text->substr(76));
        const int wrapsBefore = model->wraps();
        const std::string bytes = presented();
        // The move to the text's start: at most a CUP.
        EXPECT_LE(bytes.size(), std::string("\x1b[22;5H").size() + 255 + c.atMost) << bytes;
        EXPECT_EQ(model->wraps() - wrapsBefore, c.wraps) << bytes;
    }
}

TEST_F(TerminalRendererTest, AfterARedrawRequestTheWrapIsNotReliedOn) {
    // The terminal was resized or continued, perhaps at another width, so
    // its last column need not be the screen's.
    start(kWrapping);
    bool wanted = true;
    renderer->setRedrawCheck([&wanted] { return std::exchange(wanted, false); });
    presentClearedScreen();
    console.writeText(std::string(100, 'w'));
    const std::string bytes = presented();
    EXPECT_EQ(model->wraps(), 0) << bytes;
    EXPECT_NE(bytes.find(std::string(80, 'w') + "\r\n" + std::string(20, 'w')), std::string::npos) << bytes;
}

TEST_F(TerminalRendererTest, FinishPutsTheTerminalBackWithTheCursorWhereOutputLeftIt) {
    presentClearedScreen();
    console.writeLine("last line");
    machine.display.setCursorShape(CursorShape::Block);
    presented();
    machine.display.setCursorShape(CursorShape::Hidden);
    renderer->finish();
    // The rows below the last line erased in the terminal's colours, the cursor left there.
    EXPECT_EQ(sent, "\x1b[?25l\x1b[r\x1b[0m\x1b[2H\x1b[J\x1b[0 q\x1b[?25h");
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
    // Nothing erased but the rows themselves, one by one, then drawn again.
    std::string rows = "\x1b[K";
    for (int row = 2; row <= 25; ++row) rows += "\r\n\x1b[K";
    EXPECT_EQ(presented(), "\x1b[?25l\x1b[0;37;40m\x1b[r" + rows + "\x1b[H\x1b[93mkept\x1b[25Hbottom");
    EXPECT_EQ(presented(), "");  // asked once, drawn once
}

}  // namespace
