// The two screen listings on the in-memory display: the first run after start, the
// values each draws, the counts that write one line or none, empty and long
// phrases, scrolling, and the "Overflow" of large minimums on a cleared screen.
#include "arrangement/screen_listings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/rounding.h"
#include "console/run_time_error.h"
#include "support/memory_platform.h"

namespace {

using console::colors::BrightWhite;
using console::colors::Grey;
using console::colors::White;

using Listing = void (*)(arrangement::ArrangementGenerator&, console::Console&);

struct DrawnLine {
    console::TextColor color;
    std::string phrase;
};

class ScreenListingsTest : public ::testing::Test {
protected:
    testing_support::MemoryPlatform machine;  // the clock reads 13:45:30.25
    console::Console console{machine.platform};
    console::RandomSource random;
    arrangement::Variables variables;
    arrangement::ArrangementGenerator generator{variables, random, console::SeedClock{machine.clock}};

    void SetUp() override {
        for (int number = 1; number <= 10; ++number) variables.phrases[number - 1] = "phrase " + std::to_string(number);
    }

    // Sets the minimum so that the next run draws the given count.
    void makeNextCount(int count) {
        console::RandomSource replay = random;
        replay.reseed(console::clockSeconds(machine.clock));
        const int added = console::roundToInt16(static_cast<double>(replay.nextValue()) * 10.0);
        variables.minimumLines = static_cast<std::int16_t>(count - added);
    }

    // The colours and phrases of the next run's first lines, drawn in the
    // order colour, phrase from a copy of the random source.
    std::vector<DrawnLine> nextLines(int lines) {
        console::RandomSource replay = random;
        arrangement::ArrangementGenerator replayGenerator{variables, replay, console::SeedClock{machine.clock}};
        replayGenerator.beginRun();
        replayGenerator.drawLineCount();
        std::vector<DrawnLine> drawn;
        for (int i = 0; i < lines; ++i) {
            const console::TextColor color = replayGenerator.drawLineColor();
            drawn.push_back({color, replayGenerator.drawPhrase()});
        }
        return drawn;
    }

    // Runs a listing and returns how many values it drew after its reseed.
    int runCountingDraws(Listing listing) {
        console::RandomSource replay = random;
        listing(generator, console);
        replay.reseed(console::clockSeconds(machine.clock));
        for (int draws = 0; draws <= 1'000'000; ++draws) {
            if (replay.state() == random.state()) return draws;
            replay.nextValue();
        }
        return -1;
    }

    // Expects the cells of a row from a column to hold a text in one attribute.
    void expectText(int row, int column, const std::string& text, std::uint8_t attribute) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const platform::Cell cell = machine.display.cell(row, column + static_cast<int>(i));
            EXPECT_EQ(static_cast<char>(cell.character), text[i]) << "row " << row << " column " << column + i;
            EXPECT_EQ(int{cell.attribute}, int{attribute}) << "row " << row << " column " << column + i;
        }
    }

    void expectBlankFrom(int firstRow, int lastRow) {
        for (int row = firstRow; row <= lastRow; ++row) EXPECT_EQ(machine.row(row), "") << "row " << row;
    }

    void fillScreenWithJunk() {
        for (int row = 1; row <= 25; ++row) machine.display.fillRow(row, 1, 80, platform::Cell{'#', 0x1E});
    }
};

TEST_F(ScreenListingsTest, FirstRunAfterStartWritesFifteenLines) {
    variables.minimumLines = 4;
    const std::vector<DrawnLine> expected = nextLines(15);
    EXPECT_EQ(runCountingDraws(arrangement::runScreenLines), 31);
    expectText(1, 1, "phrase 9", White);
    EXPECT_EQ(machine.row(1), "phrase 9");
    for (int row = 1; row <= 15; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(machine.row(row), expected[row - 1].phrase);
        expectText(row, 1, expected[row - 1].phrase, expected[row - 1].color);
    }
    expectBlankFrom(16, 25);
    EXPECT_EQ(console.cursorRow(), 16);
    EXPECT_EQ(console.cursorColumn(), 1);
    EXPECT_EQ(console.foreground(), expected.back().color);
}

TEST_F(ScreenListingsTest, EachLineDrawsAColourAndAPhraseAfterTheCount) {
    struct {
        int line;
        Listing listing;
        int count;
        int draws;
    } cases[] = {
        {__LINE__, arrangement::runScreenDividers, 3, 7}, {__LINE__, arrangement::runScreenLines, 3, 9},
        {__LINE__, arrangement::runScreenDividers, 0, 1}, {__LINE__, arrangement::runScreenLines, 0, 3},
        {__LINE__, arrangement::runScreenLines, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        makeNextCount(c.count);
        EXPECT_EQ(runCountingDraws(c.listing), c.draws);
    }
}

TEST_F(ScreenListingsTest, LinesWithTheCountZeroWriteOneLine) {
    makeNextCount(0);
    const DrawnLine only = nextLines(1).front();
    arrangement::runScreenLines(generator, console);
    EXPECT_EQ(machine.row(1), only.phrase);
    expectText(1, 1, only.phrase, only.color);
    expectBlankFrom(2, 25);
    EXPECT_EQ(console.cursorRow(), 2);
}

TEST_F(ScreenListingsTest, NegativeCountsWriteNothingOnTheClearedScreen) {
    struct {
        int line;
        Listing listing;
        int count;
        int cursorRow;  // the dividers' closing line end leaves row 1 blank
    } cases[] = {
        {__LINE__, arrangement::runScreenLines, -1, 1},        {__LINE__, arrangement::runScreenLines, -20, 1},
        {__LINE__, arrangement::runScreenLines, -32758, 1},    {__LINE__, arrangement::runScreenDividers, -1, 2},
        {__LINE__, arrangement::runScreenDividers, -32758, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        fillScreenWithJunk();
        console.setForeground(console::colors::Yellow);
        makeNextCount(c.count);
        EXPECT_EQ(runCountingDraws(c.listing), 1);
        expectBlankFrom(1, 25);
        EXPECT_EQ(console.cursorRow(), c.cursorRow);
        EXPECT_EQ(console.cursorColumn(), 1);
        EXPECT_EQ(console.foreground(), console::colors::Yellow);  // no line, no colour set
    }
}

TEST_F(ScreenListingsTest, DividersWithTheCountZeroLeaveRowOneBlank) {
    makeNextCount(0);
    arrangement::runScreenDividers(generator, console);
    expectBlankFrom(1, 25);
    EXPECT_EQ(console.cursorRow(), 2);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(ScreenListingsTest, DividersWithTheCountOneEndTheRowAfterTheDivider) {
    makeNextCount(1);
    const DrawnLine only = nextLines(1).front();
    arrangement::runScreenDividers(generator, console);
    EXPECT_EQ(machine.row(1), only.phrase + " /");
    expectText(1, 1, only.phrase, only.color);
    expectText(1, static_cast<int>(only.phrase.size()) + 1, " / ", Grey);
    EXPECT_EQ(console.cursorRow(), 2);
    EXPECT_EQ(console.cursorColumn(), 1);
    EXPECT_EQ(console.foreground(), Grey);
}

TEST_F(ScreenListingsTest, EmptyPhrasesGiveBlankRowsAndAdjacentDividers) {
    for (auto& phrase : variables.phrases) phrase.clear();

    makeNextCount(2);
    const std::vector<DrawnLine> drawn = nextLines(3);
    arrangement::runScreenLines(generator, console);
    expectBlankFrom(1, 25);
    EXPECT_EQ(console.cursorRow(), 4);
    EXPECT_EQ(console.foreground(), drawn.back().color);  // the colour is drawn and set all the same

    makeNextCount(3);
    arrangement::runScreenDividers(generator, console);
    EXPECT_EQ(machine.row(1), " /  /  /");
    expectText(1, 1, " /  /  / ", Grey);
    expectBlankFrom(2, 25);
    EXPECT_EQ(console.cursorRow(), 2);
}

TEST_F(ScreenListingsTest, DividersPutThreeTwentyCharacterPhrasesOnARow) {
    for (int i = 0; i < 10; ++i) variables.phrases[i] = std::string(20, static_cast<char>('A' + i));
    makeNextCount(5);
    const std::vector<DrawnLine> drawn = nextLines(5);
    arrangement::runScreenDividers(generator, console);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Three phrases and dividers fill 69 columns; the fourth does not fit in the 11 left.
        const int row = 1 + i / 3;
        const int column = 1 + (i % 3) * 23;
        expectText(row, column, drawn[i].phrase, drawn[i].color);
        expectText(row, column + 20, " / ", Grey);
    }
    EXPECT_EQ(machine.row(1).size(), 68u);
    EXPECT_EQ(machine.row(2).size(), 45u);
    expectBlankFrom(3, 25);
    EXPECT_EQ(console.cursorRow(), 3);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(ScreenListingsTest, ALongListingScrollsAndKeepsItsLastLinesAndRow25) {
    console.toggleLabelLine();  // row 25 holds the label line, which never scrolls
    console.clearScreen();
    const std::string labelLine = machine.row(25);
    ASSERT_NE(labelLine, "");

    makeNextCount(29);
    const std::vector<DrawnLine> drawn = nextLines(30);
    arrangement::runScreenLines(generator, console);
    // 30 lines and their line ends in a scroll area of 24 rows: lines 8 to 30 stay.
    for (int row = 1; row <= 23; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(machine.row(row), drawn[row + 6].phrase);
        expectText(row, 1, drawn[row + 6].phrase, drawn[row + 6].color);
    }
    EXPECT_EQ(machine.row(24), "");
    EXPECT_EQ(machine.row(25), labelLine);
    EXPECT_EQ(console.cursorRow(), 24);
}

TEST_F(ScreenListingsTest, ALongDividerListingKeepsItsLastRows) {
    for (int i = 0; i < 10; ++i) variables.phrases[i] = std::string(20, static_cast<char>('a' + i));
    makeNextCount(90);  // 30 rows of three phrases
    const std::vector<DrawnLine> drawn = nextLines(90);
    arrangement::runScreenDividers(generator, console);
    // The rows of phrases 22 to 90 remain on rows 1 to 23; row 24 is blank after the row end.
    for (int row = 1; row <= 23; ++row) {
        for (int place = 0; place < 3; ++place) {
            const DrawnLine& line = drawn[(row + 6) * 3 + place];
            expectText(row, 1 + place * 23, line.phrase, line.color);
            expectText(row, 1 + place * 23 + 20, " / ", Grey);
        }
    }
    EXPECT_EQ(machine.row(24), "");
    EXPECT_EQ(machine.row(25), "");
}

TEST_F(ScreenListingsTest, RedirectedDividersStartAFreshLineForWhatNoLongerFits) {
    // A redirected output is never broken at column 80: after a long phrase
    // the output column is past the row's end, so the divider and the next
    // phrase each get a line end first.
    machine.redirectOutput();
    console::Console redirected{machine.platform};
    struct {
        int length;
        bool dividerFits;  // the phrase and " / " fit in 80 columns together
    } cases[] = {{77, true}, {78, false}, {79, false}, {80, false}, {81, false}, {160, false}, {255, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string phrase(static_cast<std::size_t>(c.length), 'p');
        for (auto& each : variables.phrases) each = phrase;
        const std::string onePhrase = c.dividerFits ? phrase + " / \r\n" : phrase + "\r\n / \r\n";
        machine.streams.output.clear();
        makeNextCount(3);
        arrangement::runScreenDividers(generator, redirected);
        EXPECT_EQ(machine.streams.output, onePhrase + onePhrase + onePhrase);
    }
    expectBlankFrom(1, 25);  // the screen gets only the clears
}

TEST_F(ScreenListingsTest, LargeMinimumsFailWithOverflowBeforeTheFirstLine) {
    // From the start state the clock's first value is 0.95603579: 32758 fails.
    struct {
        int line;
        Listing listing;
        std::int16_t minimum;
    } cases[] = {
        {__LINE__, arrangement::runScreenLines, 32758},
        {__LINE__, arrangement::runScreenDividers, 32758},
        {__LINE__, arrangement::runScreenLines, 32767},
        {__LINE__, arrangement::runScreenDividers, 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        random = console::RandomSource{};
        variables.minimumLines = c.minimum;
        fillScreenWithJunk();
        try {
            c.listing(generator, console);
            ADD_FAILURE() << "no Overflow";
        } catch (const console::RunTimeErrorRaised& raised) {
            EXPECT_EQ(raised.error.number, console::errors::Overflow);
        }
        expectBlankFrom(1, 25);
        EXPECT_EQ(console.cursorRow(), 1);
        EXPECT_EQ(console.cursorColumn(), 1);
        EXPECT_EQ(random.state(), 0xF4BEC3u);  // the count's draw, and no other
    }
}

TEST_F(ScreenListingsTest, TheLargestCountRunsToItsEnd) {
    // The same first value with 32757 gives the count 32767, the largest there is.
    struct {
        int line;
        Listing listing;
        int draws;
    } cases[] = {
        {__LINE__, arrangement::runScreenLines, 1 + 2 * 32768},
        {__LINE__, arrangement::runScreenDividers, 1 + 2 * 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        random = console::RandomSource{};
        variables.minimumLines = 32757;
        EXPECT_EQ(runCountingDraws(c.listing), c.draws);
    }
}

}  // namespace
