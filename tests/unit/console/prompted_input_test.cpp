// Prompted input: the prompt as it is, the typed answer after it, the line
// end, and a refused answer's rows ("Redo from start" and the prompt again),
// on the screen and on a redirected standard output.
#include "console/prompted_input.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/text_color.h"
#include "support/memory_platform.h"

namespace {

using testing_support::MemoryPlatform;

// Runs prompted reads on an in-memory machine and compares the returned value with the screen
// rows, the cursor and the redirected output. Answers are queued before a read starts, because the
// read returns once it has accepted one of them. A refused answer makes the same call prompt again
// and take the next queued answer, so a test queues the refused text first and a good answer last.
// Row numbers in the expectations count from a cleared screen.
class PromptedInputTest : public ::testing::Test {
protected:
    // Declared before the console, which is built from its platform: members are constructed in
    // this order and destroyed in reverse.
    MemoryPlatform machine;
    console::Console console{machine.platform};

    void SetUp() override { console.clearScreen(); }

    // Types the answers ahead, each ended with Enter.
    void answer(std::initializer_list<std::string> lines) {
        for (const std::string& line : lines) machine.keyboard.type(line + "\r");
    }
    // Moves the cursor to column 1 of a row by writing rows above it.
    void startOnRow(int row) {
        // Counts from row 1, so the screen must have been cleared first. Row 5 takes four lines,
        // "row 1" to "row 4"; row 1 takes none.
        for (int above = 1; above < row; ++above) console.writeLine("row " + std::to_string(above));
    }
};

TEST_F(PromptedInputTest, PromptIsShownAsItIsAndTheAnswerFollowsIt) {
    answer({"7"});
    EXPECT_EQ(console.readWholeNumber("how few lines are acceptable? "), 7);
    EXPECT_EQ(machine.row(1), "how few lines are acceptable? 7");
    // The prompt has 30 characters with its trailing space, which puts the answer in column 31.
    EXPECT_EQ(machine.display.cell(1, 31).character, '7');
    EXPECT_EQ(console.cursorRow(), 2);
    EXPECT_EQ(console.cursorColumn(), 1);
    // The digit and the Enter.
    EXPECT_EQ(machine.keyboard.keysTaken, 2);
}

TEST_F(PromptedInputTest, PromptStartsWhereTheCursorIsEvenIfItDoesNotFit) {
    console.writeText(std::string(70, '.'));
    answer({"abc"});
    EXPECT_EQ(console.readText("how few lines are acceptable? "), "abc");
    // 70 dots leave 10 columns of the 80, enough for "how few li"; the prompt breaks inside a
    // word.
    EXPECT_EQ(machine.row(1), std::string(70, '.') + "how few li");
    EXPECT_EQ(machine.row(2), "nes are acceptable? abc");
    EXPECT_EQ(console.cursorRow(), 3);
}

TEST_F(PromptedInputTest, RefusedAnswerRows) {
    // 32768 is one past the largest 16-bit integer.
    struct {
        int line;
        std::string refused;
        std::string message;  // the row between the blank row and "Redo from start"
    } cases[] = {
        {__LINE__, "abc", ""},
        {__LINE__, "1,2", ""},
        {__LINE__, "32768", "Overflow"},
        {__LINE__, "12.5%", "Type mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The cases share one console, so rows of the case before would upset both startOnRow and
        // the rows expected to be empty.
        console.clearScreen();
        startOnRow(5);
        answer({c.refused, "9"});
        EXPECT_EQ(console.readWholeNumber("n? "), 9);
        EXPECT_EQ(machine.row(5), "n? " + c.refused);
        EXPECT_EQ(machine.row(6), "");
        // A message pushes the rest down by one: "32768" gives the blank row 6, "Overflow" on 7,
        // "Redo from start" on 8, the second prompt on 9 and the cursor on 10.
        const int redoRow = c.message.empty() ? 7 : 8;
        if (!c.message.empty()) {
            EXPECT_EQ(machine.row(7), c.message);
        }
        EXPECT_EQ(machine.row(redoRow), "Redo from start");
        EXPECT_EQ(machine.row(redoRow + 1), "n? 9");
        EXPECT_EQ(machine.row(redoRow + 2), "");
        EXPECT_EQ(console.cursorRow(), redoRow + 2);
    }
}

TEST_F(PromptedInputTest, TextAnswerRefusedThenTakenBetweenQuotes) {
    answer({"a, b", "\"a, b\""});
    // The bare comma gets the first answer refused. Between quotes it belongs to the text, and the
    // quotes stay on the screen but not in the result.
    EXPECT_EQ(console.readText(" 1: "), "a, b");
    EXPECT_EQ(machine.row(1), " 1: a, b");
    EXPECT_EQ(machine.row(2), "");
    EXPECT_EQ(machine.row(3), "Redo from start");
    EXPECT_EQ(machine.row(4), " 1: \"a, b\"");
    EXPECT_EQ(console.cursorRow(), 5);
}

TEST_F(PromptedInputTest, RefusedAtTheBottomScrollsEveryRow) {
    // A marker in row 25, to show that scrolling moves rows 1 to 24 and leaves this one in place.
    machine.display.setCell(25, 1, platform::Cell{'K', 0x0E});
    startOnRow(24);
    answer({"x", "3"});
    EXPECT_EQ(console.readWholeNumber("> "), 3);
    // The line ends follow "x", the blank row, "Redo from start" and "3", so each earlier row
    // moves up by four: "row 5" to 1, "> x" from 24 to 20.
    EXPECT_EQ(machine.row(1), "row 5");  // four line ends on row 24
    EXPECT_EQ(machine.row(19), "row 23");
    EXPECT_EQ(machine.row(20), "> x");
    EXPECT_EQ(machine.row(21), "");
    EXPECT_EQ(machine.row(22), "Redo from start");
    EXPECT_EQ(machine.row(23), "> 3");
    EXPECT_EQ(machine.row(24), "");
    EXPECT_EQ(machine.display.cell(25, 1), (platform::Cell{'K', 0x0E}));
    EXPECT_EQ(console.cursorRow(), 24);
}

TEST_F(PromptedInputTest, EverythingInTheColourInForceWhichStays) {
    console.setForeground(console::colors::Magenta);
    answer({"99999", "1"});
    EXPECT_EQ(console.readWholeNumber("n? "), 1);
    EXPECT_EQ(console.foreground(), console::colors::Magenta);
    // Prompt, blank row, "Overflow", "Redo from start" and second prompt. The blank row gives an
    // empty text, so its inner loop checks nothing.
    for (int row = 1; row <= 5; ++row) {
        SCOPED_TRACE(row);
        const std::string text = machine.row(row);
        for (int column = 1; column <= static_cast<int>(text.size()); ++column)
            EXPECT_EQ(machine.attributeAt(row, column), console::colors::Magenta) << "column " << column;
    }
    EXPECT_EQ(machine.row(3), "Overflow");
}

TEST(PromptedInputRedirected, OutputGetsThePromptsLinesAndMessagesAndTheScreenItsLineEnds) {
    // A machine of its own, since the fixture's console is already built when a test body starts
    // and the redirection here comes before the console.
    MemoryPlatform machine;
    machine.redirectOutput();
    console::Console console(machine.platform);
    console.clearScreen();
    machine.keyboard.type("abc\r99999\r7\r");
    EXPECT_EQ(console.readWholeNumber("> "), 7);
    EXPECT_EQ(machine.streams.output,
              "> abc\r\n\r\nRedo from start\r\n"
              "> 99999\r\n\r\nOverflow\r\nRedo from start\r\n"
              "> 7\r\n");
    // The editing is on the screen, each line on a row of its own.
    EXPECT_EQ(machine.row(1), "abc");
    // Directly under the first answer: the blank line and the messages went to the output and take
    // no screen row.
    EXPECT_EQ(machine.row(2), "99999");
    EXPECT_EQ(machine.row(3), "7");
    EXPECT_EQ(console.cursorRow(), 4);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST(PromptedInputRedirected, InputAndOutputBothRedirectedLeaveTheScreenAlone) {
    MemoryPlatform machine;
    machine.redirectInput("a, b\r  hello  \r");
    machine.redirectOutput();
    console::Console console(machine.platform);
    console.clearScreen();
    // Spaces around an unquoted answer are dropped from the result, while the output below keeps
    // them.
    EXPECT_EQ(console.readText("? "), "hello");
    EXPECT_EQ(machine.streams.output, "? a, b\r\n\r\nRedo from start\r\n?   hello  \r\n");
    EXPECT_EQ(machine.row(1), "");
    EXPECT_EQ(console.cursorRow(), 1);
}

TEST(PromptedInputRedirected, InputFromAFileIsShownOnTheScreen) {
    MemoryPlatform machine;
    // These lines end in LF, where the redirected input of the test above ends its lines in CR.
    // "12abc" is refused whole, not read as 12.
    machine.redirectInput("12abc\n-5\n");
    console::Console console(machine.platform);
    console.clearScreen();
    EXPECT_EQ(console.readWholeNumber("n? "), -5);
    EXPECT_EQ(machine.row(1), "n? 12abc");
    EXPECT_EQ(machine.row(3), "Redo from start");
    EXPECT_EQ(machine.row(4), "n? -5");
    EXPECT_EQ(machine.streams.output, "");
}

}  // namespace
