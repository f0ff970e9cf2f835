// Texts go into the display memory a row's run at a time. Whatever the text
// and wherever the cursor stands (mid-row, at the last column, past the end,
// on the bottom row of the scroll area), the screen, the cursor and the rows
// marked changed must be those of writing the characters one by one.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/console.h"
#include "support/memory_platform.h"

namespace {

using testing_support::MemoryPlatform;

// The same screen written two ways: by the console's texts, and one character
// at a time.
struct Twins {
    explicit Twins(int width, int height) : byRuns(width, height), byCharacters(width, height) {}

    MemoryPlatform byRuns;
    MemoryPlatform byCharacters;
    console::Console runs{byRuns.platform};
    console::Console characters{byCharacters.platform};

    void clear() {
        runs.clearScreen();
        characters.clearScreen();
    }
    void setForeground(console::TextColor color) {
        runs.setForeground(color);
        characters.setForeground(color);
    }
    void moveCursor(int row, int column) {
        runs.moveCursor(row, column);
        characters.moveCursor(row, column);
    }
    void write(const std::string& text) {
        runs.writeWithoutFit(text);
        for (char c : text) characters.screenWriteCharacter(static_cast<std::uint8_t>(c));
    }
    void clearChanged() {
        byRuns.display.clearChanged();
        byCharacters.display.clearChanged();
    }

    // Every cell, the cursor and the changed rows agree.
    void expectSame() const {
        const platform::DisplayMemory& a = byRuns.display;
        const platform::DisplayMemory& b = byCharacters.display;
        EXPECT_EQ(a.cursorRow(), b.cursorRow());
        EXPECT_EQ(a.cursorColumn(), b.cursorColumn());
        for (int row = 1; row <= a.height(); ++row) {
            EXPECT_EQ(a.rowChanged(row), b.rowChanged(row)) << "row " << row;
            for (int column = 1; column <= a.width(); ++column)
                ASSERT_EQ(a.cell(row, column), b.cell(row, column)) << "row " << row << ", column " << column;
        }
    }
};

TEST(ConsoleRuns, TextsAtRowEndsPastTheEndAndScrollingMatchOneCharacterAtATime) {
    struct {
        int line;
        int row, column;  // where the cursor stands
        int length;
    } cases[] = {
        {__LINE__, 1, 1, 80},    // exactly one row
        {__LINE__, 1, 1, 81},    // one more: the break comes with the 81st
        {__LINE__, 3, 80, 1},    // the last column: the cursor goes past the end
        {__LINE__, 3, 80, 2},    // from the last column over the break
        {__LINE__, 3, 81, 1},    // past the end: a line end first
        {__LINE__, 3, 81, 0},    // past the end, nothing written: the cursor stays
        {__LINE__, 24, 70, 30},  // the bottom row of the scroll area: a scroll
        {__LINE__, 24, 81, 5},   // past the end of the bottom row: a scroll first
        {__LINE__, 20, 5, 700},  // many rows, several scrolls
        {__LINE__, 10, 40, 3},   // mid-row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Twins twins(80, 25);
        twins.clear();
        twins.setForeground(14);
        twins.moveCursor(c.row, c.column);
        twins.clearChanged();
        std::string text;
        for (int i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
        twins.write(text);
        twins.expectSame();
    }
}

TEST(ConsoleRuns, RandomTextsOverWrittenScreensMatchOneCharacterAtATime) {
    // Texts of every length (some over several rows), over rows already
    // written (so that some cells keep their contents and some rows do not
    // change at all), in changing colours, on both screen widths.
    for (const int width : {80, 40}) {
        SCOPED_TRACE(width);
        std::mt19937 random(20240601u + static_cast<unsigned>(width));
        Twins twins(width, 8);
        twins.clear();
        for (int step = 0; step < 2000; ++step) {
            SCOPED_TRACE(step);
            switch (random() % 4) {
                case 0:
                    twins.setForeground(static_cast<console::TextColor>(random() % 16));
                    break;
                case 1:
                    twins.moveCursor(1 + static_cast<int>(random() % 7), 1 + static_cast<int>(random() % (width + 1)));
                    break;
                default: {
                    const std::size_t length = random() % 4 == 0 ? random() % (3 * width) : random() % 12;
                    std::string text;
                    for (std::size_t i = 0; i < length; ++i) text += "ab a\xb0"[random() % 5];
                    twins.clearChanged();
                    twins.write(text);
                    twins.expectSame();
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
}

}  // namespace
