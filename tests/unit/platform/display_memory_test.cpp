// The display memory's changed rows around a scroll, with and without a view
// that scrolls its own copy; its rows against a plain copy of the screen
// through scrolls of any region; which stores mark a row changed.
#include "platform/display_memory.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::DisplayMemory;

// An observer that only notes the scrolls it is told about.
class ScrollNotes final : public platform::DisplayObserver {
public:
    // The arguments are kept as they arrive, and the return value is whatever the test set
    // beforehand, so one observer type serves both answers.
    bool beforeScroll(const DisplayMemory& memory, int top, int bottom, platform::Cell blank) override {
        // The text is read during the call, while the rows still stand where they were: row 2 then
        // begins with b, and after the scroll it would begin with c.
        rowTwoBefore = memory.rowText(2);
        this->top = top;
        this->bottom = bottom;
        this->blank = blank;
        return blankShown;
    }
    bool blankShown = false;  // what the observer answers
    std::string rowTwoBefore;
    int top = 0, bottom = 0;
    platform::Cell blank{};
};

// The changed columns of a row as "from-to", or "none".
std::string changedColumnsOf(const DisplayMemory& memory, int row) {
    const DisplayMemory::ChangedColumns columns = memory.changedColumns(row);
    // Columns count from 1 and both ends are included, so a single changed cell reads "7-7" and
    // only from > to means that nothing changed.
    if (columns.from > columns.to) return "none";
    return std::to_string(columns.from) + "-" + std::to_string(columns.to);
}

// The region is rows 1 to 7 of 8. Without an observer each row of the region must come out wholly
// changed; with one, rows 1 to 6 must come out unchanged, and row 7 depends on the observer's
// answer.
TEST(DisplayMemoryScroll, AnObserverIsToldFirstAndAtMostTheNewRowIsChangedAfter) {
    struct {
        int line;
        bool observed;
        bool blankShown;  // the observer's answer: its copy holds the new blank row already
    } cases[] = {{__LINE__, true, false}, {__LINE__, true, true}, {__LINE__, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        DisplayMemory memory(40, 8);
        ScrollNotes notes;
        notes.blankShown = c.blankShown;
        if (c.observed) memory.setObserver(&notes);
        memory.setCell(2, 1, platform::Cell{'b', 7});
        memory.setCell(3, 1, platform::Cell{'c', 7});
        memory.clearChanged();
        // Stored after the clearing, so row 7 already carries a change when the scroll starts.
        // With an observer that mark must not travel to row 6 with the g, and it must be gone from
        // row 7 when the observer answers true.
        memory.setCell(7, 5, platform::Cell{'g', 7});
        memory.scrollUp(1, 7, 0x0E);
        EXPECT_EQ(memory.cell(1, 1).character, 'b');
        EXPECT_EQ(memory.cell(6, 5).character, 'g');
        // Column 40 is the last one, so the blank is seen to reach the right edge with the
        // attribute passed to scrollUp.
        EXPECT_EQ(memory.cell(7, 40), (platform::Cell{' ', 0x0E}));
        for (int row = 1; row <= 6; ++row) {
            EXPECT_EQ(memory.rowChanged(row), !c.observed) << row;
            EXPECT_EQ(changedColumnsOf(memory, row), c.observed ? "none" : "1-40") << row;
        }
        EXPECT_EQ(memory.rowChanged(7), !c.blankShown);
        EXPECT_EQ(changedColumnsOf(memory, 7), c.blankShown ? "none" : "1-40");
        EXPECT_FALSE(memory.rowChanged(8));  // the last row never scrolls
        if (c.observed) {
            EXPECT_EQ(notes.rowTwoBefore.substr(0, 1), "b");
            EXPECT_EQ(notes.top, 1);
            EXPECT_EQ(notes.bottom, 7);
            EXPECT_EQ(notes.blank, (platform::Cell{' ', 0x0E}));
        }
    }
}

// The screen as a plain copy, rows in order, for comparing with the display memory.
using PlainScreen = std::vector<std::vector<platform::Cell>>;

// Reads each row in three ways, through cell, rowCells and rowText, which must agree with the
// plain copy. A failed ASSERT leaves only this function, so the caller has to check for a fatal
// failure itself.
void expectSameRows(const DisplayMemory& memory, const PlainScreen& plain) {
    for (int row = 1; row <= memory.height(); ++row) {
        std::string text;
        for (int column = 1; column <= memory.width(); ++column) {
            const platform::Cell expected =
                plain[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
            ASSERT_EQ(memory.cell(row, column), expected) << "row " << row << ", column " << column;
            // rowCells is indexed from 0 while cell counts columns from 1, hence the subtraction.
            ASSERT_EQ(memory.rowCells(row)[column - 1], expected) << "row " << row << ", column " << column;
            text += static_cast<char>(expected.character);
        }
        ASSERT_EQ(memory.rowText(row), text) << "row " << row;
    }
}

// Applies the same random store, fill, text or scroll to the display memory and to the plain copy,
// then compares every cell. The fixed seed repeats the same steps on each run, so a failing step
// number can be reproduced.
TEST(DisplayMemoryRows, ScrollsOfAnyRegionMoveRowsAsAPlainCopyWould) {
    std::mt19937 random(7u);
    DisplayMemory memory(12, 9);
    PlainScreen plain(9, std::vector<platform::Cell>(12));
    // Both ends are included: pick(1, 9) takes a remainder of 0 to 8 and adds 1. The range must
    // hold at least one value, or the remainder would be taken by zero.
    auto pick = [&random](int from, int to) {
        return from + static_cast<int>(random() % static_cast<unsigned>(to - from + 1));
    };
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        const platform::Cell cell{static_cast<std::uint8_t>(pick('a', 'z')), static_cast<std::uint8_t>(pick(0, 255))};
        const int row = pick(1, 9);
        switch (random() % 4) {
            case 0: {
                const int column = pick(1, 12);
                memory.setCell(row, column, cell);
                plain[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = cell;
                break;
            }
            case 1: {
                const int from = pick(1, 12);
                // The end may be one less than the start, which is an empty fill: from 5 to 4 must
                // leave the row as it was.
                const int to = pick(from - 1, 12);
                memory.fillRow(row, from, to, cell);
                for (int column = from; column <= to; ++column)
                    plain[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = cell;
                break;
            }
            case 2: {
                const int column = pick(1, 12);
                std::string text;
                // The length is drawn once and never passes the right edge: from column 12 it is 0
                // or 1.
                for (int length = pick(0, 12 - column + 1); length > 0; --length)
                    text += static_cast<char>(pick('A', 'Z'));
                memory.putCharacters(row, column, text, cell.attribute);
                for (std::size_t i = 0; i < text.size(); ++i)
                    plain[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1) + i] =
                        platform::Cell{static_cast<std::uint8_t>(text[i]), cell.attribute};
                break;
            }
            default: {
                const int top = pick(1, 9);
                const int bottom = pick(top, 9);
                memory.scrollUp(top, bottom, cell.attribute);
                // Going from the top down reads each row before it is overwritten. When top equals
                // bottom nothing moves and the row is only blanked.
                for (int moved = top; moved < bottom; ++moved)
                    plain[static_cast<std::size_t>(moved - 1)] = plain[static_cast<std::size_t>(moved)];
                plain[static_cast<std::size_t>(bottom - 1)].assign(12, platform::Cell{' ', cell.attribute});
            }
        }
        // Comparing after every step makes the trace name the first step that went wrong.
        expectSameRows(memory, plain);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(DisplayMemoryRows, ARowCountsAsChangedOnlyWhenACellChanges) {
    // Row 2 holds "abcdefghij" in attribute 7 and nothing else has changed.
    struct {
        int line;
        std::function<void(DisplayMemory&)> store;
        std::string changedColumns;  // "none" when the row is not changed
    } cases[] = {
        {__LINE__, [](DisplayMemory& m) { m.putCharacters(2, 1, "abcdefghij", 7); }, "none"},
        {__LINE__, [](DisplayMemory& m) { m.putCharacters(2, 3, "cde", 7); }, "none"},
        {__LINE__, [](DisplayMemory& m) { m.putCharacters(2, 1, "Xbcdefghij", 7); }, "1-10"},
        {__LINE__, [](DisplayMemory& m) { m.putCharacters(2, 1, "abcdefghiX", 7); },
         "1-10"},  // the last, overlapping four
        {__LINE__, [](DisplayMemory& m) { m.putCharacters(2, 5, "eFg", 7); }, "5-7"},
        {__LINE__, [](DisplayMemory& m) { m.putCharacters(2, 1, "abcdefghij", 15); }, "1-10"},
        {__LINE__, [](DisplayMemory& m) { m.putCharacters(2, 11, "", 15); }, "none"},
        {__LINE__,
         [](DisplayMemory& m) {
             m.fillRow(2, 11, 40, platform::Cell{' ', 7});
         },
         "none"},
        {__LINE__,
         [](DisplayMemory& m) {
             // The characters stay as they are; a different attribute alone makes a cell changed.
             m.fillRow(2, 11, 40, platform::Cell{' ', 8});
         },
         "11-40"},
        {__LINE__,
         [](DisplayMemory& m) {
             // Only column 10 gets a new value, yet the range runs on to 40: a fill counts from
             // its first differing cell to the end of the fill.
             m.fillRow(2, 10, 40, platform::Cell{' ', 7});
         },
         "10-40"},  // over the j
        {__LINE__,
         [](DisplayMemory& m) {
             m.fillRow(2, 3, 40, platform::Cell{'c', 7});
         },
         "4-40"},  // the c stays
        {__LINE__,
         [](DisplayMemory& m) {
             m.setCell(2, 10, platform::Cell{'j', 7});
         },
         "none"},
        {__LINE__,
         [](DisplayMemory& m) {
             m.setCell(2, 10, platform::Cell{'j', 6});
         },
         "10-10"},
        {__LINE__,
         [](DisplayMemory& m) {
             // The stores come out of order on purpose: 30 sets the range, 4 widens it to the
             // left, and 20 falls inside it without narrowing it.
             m.setCell(2, 30, platform::Cell{'x', 7});
             m.putCharacters(2, 4, "D", 7);
             m.setCell(2, 20, platform::Cell{'y', 7});
         },
         "4-30"},  // the columns of every store, together
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        DisplayMemory memory(40, 8);
        memory.fillRow(2, 1, 40, platform::Cell{' ', 7});
        memory.putCharacters(2, 1, "abcdefghij", 7);
        // A new memory starts with its rows wholly changed, so without this the store under test
        // could not be told apart from the setup.
        memory.clearChanged();
        c.store(memory);
        EXPECT_EQ(memory.rowChanged(2), c.changedColumns != "none");
        EXPECT_EQ(changedColumnsOf(memory, 2), c.changedColumns);
        for (int row = 1; row <= 8; ++row) {
            if (row != 2) {
                EXPECT_FALSE(memory.rowChanged(row)) << row;
                EXPECT_EQ(changedColumnsOf(memory, row), "none") << row;
            }
        }
    }
}

TEST(DisplayMemoryRows, AWholeRowChangedStaysWholeUntilChangesAreCleared) {
    DisplayMemory memory(40, 8);
    EXPECT_EQ(changedColumnsOf(memory, 3), "1-40");  // nothing shown yet
    // A store into a row that is already wholly changed must not shrink its range to 7-7.
    memory.setCell(3, 7, platform::Cell{'x', 7});
    EXPECT_EQ(changedColumnsOf(memory, 3), "1-40");
    memory.clearChanged();
    EXPECT_EQ(changedColumnsOf(memory, 3), "none");
    memory.setCell(3, 7, platform::Cell{'y', 7});
    EXPECT_EQ(changedColumnsOf(memory, 3), "7-7");
    memory.markAllChanged();
    EXPECT_EQ(changedColumnsOf(memory, 3), "1-40");
    EXPECT_EQ(changedColumnsOf(memory, 8), "1-40");
}

// Both ends of the range are included, and 0 means no changed row, which is free because rows
// count from 1. With rows 9 and 17 changed, 10 to 20 gives 17 and 10 to 16 gives 0.
TEST(DisplayMemoryRows, FirstChangedRowOfARange) {
    struct {
        int line;
        std::vector<int> changed;
        int from, to;
        int first;
    } cases[] = {
        {__LINE__, {}, 1, 20, 0},      {__LINE__, {20}, 1, 20, 20},     {__LINE__, {1}, 1, 20, 1},
        {__LINE__, {9, 17}, 1, 20, 9}, {__LINE__, {9, 17}, 10, 20, 17}, {__LINE__, {9, 17}, 10, 16, 0},
        {__LINE__, {3}, 4, 3, 0},  // an empty range
        {__LINE__, {12}, 5, 19, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        DisplayMemory memory(10, 20);
        // Needed because every row of a new memory counts as changed, and the first row asked
        // about would otherwise be the answer.
        memory.clearChanged();
        for (int row : c.changed) memory.setCell(row, 1, platform::Cell{'x', 7});
        EXPECT_EQ(memory.firstChangedRow(c.from, c.to), c.first);
    }
}

}  // namespace
