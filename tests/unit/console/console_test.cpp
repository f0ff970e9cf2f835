// The text console: where texts land, the fit rule, the deferred break, the
// scroll area, clears, and the bytes of a redirected standard output.
#include "console/console.h"

#include <gtest/gtest.h>

#include "support/memory_platform.h"

namespace {

using testing_support::MemoryPlatform;

// Drives the console on an in-memory platform and reads the outcome back from display memory, the
// cursor, or the captured bytes of standard output. Tests on the fixture start from a screen
// cleared in SetUp. The redirected and 40-column tests build a MemoryPlatform of their own and set
// it up before constructing the Console from it. Throughout, a text that does not fit in the rest
// of a row moves to a fresh one, and a full row is not broken until something more is written.
class ConsoleTest : public ::testing::Test {
protected:
    MemoryPlatform machine;
    // Built from the platform above, so it must stay declared after it: members are constructed in
    // declaration order and destroyed in reverse.
    console::Console console{machine.platform};

    void SetUp() override { console.clearScreen(); }
};

// The 80th character leaves the cursor past the end without a break, so the line end is the only
// one. Breaking as soon as the row filled would leave row 2 blank and put "next" on row 3.
TEST_F(ConsoleTest, EightyCharactersAndALineEndFillOneRow) {
    console.writeLine(std::string(80, 'a'));
    console.writeLine("next");
    EXPECT_EQ(machine.row(1), std::string(80, 'a'));
    EXPECT_EQ(machine.row(2), "next");
    EXPECT_EQ(console.cursorRow(), 3);
}

TEST_F(ConsoleTest, EightyOneCharactersPutTheLastInColumnOneOfTheNextRow) {
    console.writeText(std::string(80, 'a') + "b");
    EXPECT_EQ(machine.row(1), std::string(80, 'a'));
    EXPECT_EQ(machine.row(2), "b");
    EXPECT_EQ(console.cursorColumn(), 2);
}

// The 78 dots leave columns 79 and 80 free. "abc" would need 78 + 3 = 81 columns and moves down,
// while "ab" ends exactly at 80 and the cursor reports column 81.
TEST_F(ConsoleTest, FitRuleAtColumn79) {
    struct {
        int line;
        std::string text;
        int row, firstColumn, cursorColumn;
    } cases[] = {
        {__LINE__, "abc", 2, 1, 4},   // does not fit in the two columns left: fresh row
        {__LINE__, "ab", 1, 79, 81},  // fits exactly: the cursor is past the end
        {__LINE__, "", 1, 79, 79},    // an empty text never breaks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        console.clearScreen();
        console.writeText(std::string(78, '.'));
        console.writeText(c.text);
        EXPECT_EQ(console.cursorRow(), c.row);
        EXPECT_EQ(console.cursorColumn(), c.cursorColumn);
        // For the empty text this loop makes no comparison, so that case rests on the cursor
        // checks alone.
        for (std::size_t i = 0; i < c.text.size(); ++i)
            EXPECT_EQ(machine.display.cell(c.row, c.firstColumn + static_cast<int>(i)).character, c.text[i]);
    }
}

// Only 71 columns are left, so the text starts on row 2 although no single row could hold it. From
// there it flows as 80 + 80 + 40 characters.
TEST_F(ConsoleTest, LongTextFromColumn10StartsAFreshRowAndFlows) {
    console.writeText(std::string(9, '.'));
    console.writeText(std::string(200, 'x'));
    EXPECT_EQ(machine.row(1), std::string(9, '.'));
    EXPECT_EQ(machine.row(2), std::string(80, 'x'));
    EXPECT_EQ(machine.row(3), std::string(80, 'x'));
    EXPECT_EQ(machine.row(4), std::string(40, 'x'));
    EXPECT_EQ(console.cursorColumn(), 41);
}

// The first call moves from row 1 to row 2 and leaves row 1 blank; the second merely ends the row
// holding "mid", adding no blank row.
TEST_F(ConsoleTest, EmptyWriteLineLeavesABlankRowOnlyAtColumnOne) {
    console.writeLine("");
    EXPECT_EQ(console.cursorRow(), 2);
    console.writeText("mid");
    console.writeLine("");
    EXPECT_EQ(console.cursorRow(), 3);
    EXPECT_EQ(console.cursorColumn(), 1);
    EXPECT_EQ(machine.row(1), "");
    EXPECT_EQ(machine.row(2), "mid");
}

// Starting on row 1, the first 23 line ends bring the cursor to row 24 and the 24th scrolls once,
// which is why row 1 ends up with "row 2".
TEST_F(ConsoleTest, LineEndOnRow24ScrollsTheScrollAreaAndKeepsRow25) {
    // Set directly in display memory, so the cursor is still at row 1 when the loop starts.
    machine.display.setCell(25, 1, platform::Cell{'K', 0x0E});
    for (int row = 1; row <= 24; ++row) console.writeLine("row " + std::to_string(row));
    EXPECT_EQ(machine.row(1), "row 2");
    EXPECT_EQ(machine.row(23), "row 24");
    EXPECT_EQ(machine.row(24), "");
    EXPECT_EQ(machine.display.cell(25, 1), (platform::Cell{'K', 0x0E}));
    EXPECT_EQ(console.cursorRow(), 24);
}

TEST_F(ConsoleTest, ClearInAnyColourLeavesABlackScreenAndTheCursorHome) {
    console.writeLine("something");
    console.setForeground(8);
    console.clearScreen();
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(machine.row(row), "");
        EXPECT_EQ(machine.attributeAt(row, 80) >> 4, 0) << "background of row " << row;
    }
    EXPECT_EQ(console.cursorRow(), 1);
    EXPECT_EQ(console.cursorColumn(), 1);
    console.setForeground(15);
    console.writeText("bright");
    EXPECT_EQ(machine.attributeAt(1, 1), 15);
    // "bright" covers columns 1 to 6; column 7 still has the attribute of the clear, made while
    // the foreground was 8.
    EXPECT_EQ(machine.attributeAt(1, 7), 8);
}

TEST_F(ConsoleTest, AForegroundAppliesOnlyToLaterText) {
    console.setForeground(4);
    console.writeText("red");
    console.setForeground(2);
    console.writeText("green");
    EXPECT_EQ(machine.attributeAt(1, 1), 4);
    EXPECT_EQ(machine.attributeAt(1, 4), 2);
}

// Labels stand eight columns apart, so the first nine characters reach exactly to the "2" in
// column 9. The second toggle must blank the row again.
TEST_F(ConsoleTest, ClearScreenRedrawsTheLabelLineWhenShown) {
    console.setForeground(7);
    console.toggleLabelLine();
    EXPECT_EQ(machine.row(25), "1       2       3       4       5       6       7       8       9       10");
    console.clearScreen();
    EXPECT_EQ(machine.row(25).substr(0, 9), "1       2");
    console.toggleLabelLine();
    EXPECT_EQ(machine.row(25), "");
}

TEST(ConsoleRedirected, GivesBytesWithCrLfAndTheFitRuleOnTheOutputColumn) {
    MemoryPlatform machine;
    machine.redirectOutput();
    console::Console console(machine.platform);
    console.clearScreen();
    console.setForeground(15);
    console.writeLine("first");
    console.writeText(std::string(78, '.'));
    console.writeText("abc");                  // does not fit in 80: a line end first
    console.writeText(std::string(200, 'x'));  // never broken at column 80 by itself
    // Ends the line of x's. The clear that follows adds no bytes, so the empty writeLine gives the
    // second CR LF in a row.
    console.lineEnd();
    console.clearScreen();
    console.writeLine("");
    EXPECT_EQ(machine.streams.output,
              "first\r\n" + std::string(78, '.') + "\r\nabc\r\n" + std::string(200, 'x') + "\r\n\r\n");
    EXPECT_EQ(machine.row(1), "") << "the screen gets only the clears";
}

// The column adds up over separate texts: 79 + 1 = 80 still fits, and the line end waits until "b"
// actually needs column 81.
TEST(ConsoleRedirected, FitRuleCountsEveryByteSinceTheLastLineEnd) {
    MemoryPlatform machine;
    machine.redirectOutput();
    console::Console console(machine.platform);
    console.writeText(std::string(79, '.'));
    console.writeText("a");  // fits exactly
    console.writeText("b");  // output column 81: a line end first
    EXPECT_EQ(machine.streams.output, std::string(79, '.') + "a\r\nb");
}

TEST(ConsoleRedirected, PastTheEndOfTheRowEveryTextButAnEmptyOneStartsAFreshLine) {
    struct {
        std::size_t before;  // bytes already written since the last line end
        std::string text;
        std::string lineEndFirst;
    } cases[] = {
        {80, "x", "\r\n"},                   // output column 81, as on the screen
        {81, "x", "\r\n"},    {81, "", ""},  // an empty text never ends the line
        {200, " / ", "\r\n"}, {255, std::string(255, 'y'), "\r\n"},
        {255, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        SCOPED_TRACE(c.text);
        MemoryPlatform machine;
        machine.redirectOutput();
        console::Console console(machine.platform);
        const std::string first(c.before, '.');
        console.writeText(first);
        console.writeText(c.text);
        // A further empty text must add nothing, whatever column the previous write reached.
        console.writeText("");
        EXPECT_EQ(machine.streams.output, first + c.lineEndFirst + c.text);
    }
}

// 30 + 11 = 41 exceeds this width, though the same texts would share a row of 80. The label line
// likewise stops at the fifth label, in column 33.
TEST(ConsoleWidth40, FitsOnAFortyColumnScreen) {
    MemoryPlatform machine(40, 25);
    console::Console console(machine.platform);
    console.clearScreen();
    console.writeText(std::string(30, '.'));
    console.writeText(std::string(11, 'x'));
    EXPECT_EQ(machine.row(2), std::string(11, 'x'));
    console.toggleLabelLine();
    EXPECT_EQ(machine.row(25), "1       2       3       4       5");
}

}  // namespace
