// The arrangement generator: the first run from the start state, the draws at exact values
// (halves, the ends of the count, the colour and phrase boundaries), the
// "Overflow" of large minimums, and the spread of many draws.
#include "arrangement/arrangement_generator.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "console/rounding.h"
#include "console/run_time_error.h"
#include "support/memory_platform.h"
#include "support/random_steering.h"

namespace {

using testing_support::steerToValue;

class ArrangementGeneratorTest : public ::testing::Test {
protected:
    testing_support::FixedClock clock;  // 13:45:30.25
    console::RandomSource random;
    arrangement::Variables variables;
    arrangement::ArrangementGenerator generator{variables, random, console::SeedClock{clock}};

    void SetUp() override {
        for (int number = 1; number <= 10; ++number) variables.phrases[number - 1] = "phrase " + std::to_string(number);
    }

    // The count drawn from the value k / 2^24, or nothing when it raised "Overflow".
    std::optional<int> countFrom(std::uint32_t k) {
        steerToValue(random, k);
        try {
            return generator.drawLineCount();
        } catch (const console::RunTimeErrorRaised& raised) {
            EXPECT_EQ(raised.error.number, console::errors::Overflow);
            return std::nullopt;
        }
    }
};

TEST_F(ArrangementGeneratorTest, FirstRunAfterStartAtTheClocksSeed) {
    variables.minimumLines = 4;
    generator.beginRun();
    EXPECT_EQ(random.state(), 0x6FA000u);  // the reseed draws nothing
    EXPECT_EQ(generator.drawLineCount(), 14);
    EXPECT_EQ(generator.drawLineColor(), console::colors::White);
    EXPECT_EQ(generator.drawPhrase(), "phrase 9");
}

TEST_F(ArrangementGeneratorTest, LineCountAtExactValues) {
    constexpr std::uint32_t belowNineteenTwentieths = 15938355;  // 0.94999998: v × 10 + m just below m + 9.5
    constexpr std::uint32_t belowOneTwentieth = 838860;          // 0.04999995
    struct {
        int line;
        std::int16_t minimum;
        std::uint32_t k;
        std::optional<int> expected;
    } cases[] = {
        {__LINE__, 4, 0x400000, 6},   // v = 0.25: 6.5 goes to the even 6
        {__LINE__, 4, 0xC00000, 12},  // v = 0.75: 11.5 goes to the even 12
        {__LINE__, 0, 0, 0},
        {__LINE__, 0, belowOneTwentieth, 0},
        {__LINE__, 0, belowOneTwentieth + 1, 1},
        {__LINE__, 0, 0xFFFFFF, 10},
        {__LINE__, -20, 0, -20},
        {__LINE__, -20, 0xFFFFFF, -10},
        {__LINE__, -32768, 0, -32768},
        {__LINE__, 32757, 0xFFFFFF, 32767},  // the largest minimum that never fails
        {__LINE__, 32758, belowNineteenTwentieths, 32767},
        {__LINE__, 32758, belowNineteenTwentieths + 1, std::nullopt},
        {__LINE__, 32758, 0xFFFFFF, std::nullopt},
        {__LINE__, 32767, belowOneTwentieth, 32767},
        {__LINE__, 32767, belowOneTwentieth + 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        variables.minimumLines = c.minimum;
        EXPECT_EQ(countFrom(c.k), c.expected);
    }
}

TEST_F(ArrangementGeneratorTest, LineCountOverflowNamesTheCallersLocation) {
    variables.minimumLines = 32767;
    steerToValue(random, 0xFFFFFF);
    const auto here = console::CallSite::current();
    try {
        generator.drawLineCount(here);
        FAIL() << "no Overflow";
    } catch (const console::RunTimeErrorRaised& raised) {
        EXPECT_EQ(raised.error.number, console::errors::Overflow);
        EXPECT_EQ(raised.error.location, console::CodeLocation::of(here));
    }
}

TEST_F(ArrangementGeneratorTest, ColorAndPhraseAtExactValues) {
    struct {
        int line;
        std::uint32_t k;
        console::TextColor color;
        int phrase;
    } cases[] = {
        {__LINE__, 0, console::colors::White, 1},
        {__LINE__, 7549747, console::colors::White, 5},          // v = 0.44999999
        {__LINE__, 7549748, console::colors::BrightWhite, 5},    // v = 0.45000005
        {__LINE__, 0x199999, console::colors::White, 1},         // v × 10 = 0.9999996
        {__LINE__, 0x19999A, console::colors::White, 2},         // v × 10 = 1.0000002
        {__LINE__, 0x800000, console::colors::BrightWhite, 6},   // v = 0.5
        {__LINE__, 0xFFFFFF, console::colors::BrightWhite, 10},  // rounds to 10
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        steerToValue(random, c.k);
        EXPECT_EQ(generator.drawLineColor(), c.color);
        steerToValue(random, c.k);
        EXPECT_EQ(generator.drawPhrase(), "phrase " + std::to_string(c.phrase));
    }
}

// The colour is bright white exactly when v x 10 rounds to 5 or more, for
// every value the source gives: its 2^24 steps visit each value once.
TEST_F(ArrangementGeneratorTest, TheColourFollowsTheRoundingOfEveryValue) {
    console::RandomSource same;  // the same steps as the generator's source
    int bright = 0;
    for (std::uint32_t step = 0; step < (1u << 24); ++step) {
        const double v = same.nextValue();
        const console::TextColor expected =
            console::roundToInt16(v * 10.0) >= 5 ? console::colors::BrightWhite : console::colors::White;
        const console::TextColor drawn = generator.drawLineColor();
        if (drawn != expected) {
            FAIL() << "value " << v << " (step " << step << ")";
        }
        bright += drawn == console::colors::BrightWhite;
    }
    EXPECT_EQ(bright, (1 << 24) - 7549748);  // the values from 7549748 / 2^24 on
}

TEST_F(ArrangementGeneratorTest, AnEmptyPhraseComesBackEmpty) {
    variables.phrases[6].clear();
    steerToValue(random, 0xB33333);  // v × 10 = 6.9999999: phrase 7
    EXPECT_EQ(generator.drawPhrase(), "");
}

// Many draws after each of a few fixed seeds; the sequence is deterministic,
// so the tolerances guard against a wrong formula, not against chance.
class ArrangementSpreadTest : public ArrangementGeneratorTest {
protected:
    static constexpr int kDrawsPerSeed = 100000;
    static constexpr double kSeeds[] = {0.0, 49530.25, 86399.9921875};
    static constexpr int kDraws = kDrawsPerSeed * 3;

    template <typename Draw>
    void drawAfterEachSeed(Draw draw) {
        for (double seed : kSeeds) {
            random.reseed(seed);
            for (int i = 0; i < kDrawsPerSeed; ++i) draw();
        }
    }
};

TEST_F(ArrangementSpreadTest, CountEndsComeHalfAsOftenAsTheCountsBetween) {
    variables.minimumLines = 7;
    std::map<int, int> seen;
    drawAfterEachSeed([&] { ++seen[generator.drawLineCount()]; });
    ASSERT_EQ(seen.begin()->first, 7);
    ASSERT_EQ(seen.rbegin()->first, 17);
    for (const auto& [count, times] : seen) {
        SCOPED_TRACE(count);
        const double expected = (count == 7 || count == 17) ? kDraws / 20.0 : kDraws / 10.0;
        EXPECT_NEAR(times, expected, expected * 0.03);
    }
}

TEST_F(ArrangementSpreadTest, FiftyFiveLinesInAHundredAreBrightWhite) {
    int bright = 0, white = 0;
    drawAfterEachSeed([&] {
        const console::TextColor color = generator.drawLineColor();
        ASSERT_TRUE(color == console::colors::BrightWhite || color == console::colors::White);
        (color == console::colors::BrightWhite ? bright : white)++;
    });
    EXPECT_NEAR(bright / static_cast<double>(kDraws), 0.55, 0.01);
    EXPECT_EQ(bright + white, kDraws);
}

TEST_F(ArrangementSpreadTest, EachPhraseComesOneTimeInTen) {
    std::map<std::string, int> seen;
    drawAfterEachSeed([&] { ++seen[generator.drawPhrase()]; });
    ASSERT_EQ(seen.size(), 10u);
    for (const auto& [phrase, times] : seen) {
        SCOPED_TRACE(phrase);
        EXPECT_NEAR(times, kDraws / 10.0, kDraws / 10.0 * 0.03);
    }
}

TEST_F(ArrangementSpreadTest, OnlyPhraseTenSetShowsOnAboutOneLineInTen) {
    for (int number = 1; number <= 9; ++number) variables.phrases[number - 1].clear();
    int shown = 0;
    drawAfterEachSeed([&] { shown += generator.drawPhrase().empty() ? 0 : 1; });
    EXPECT_NEAR(shown, kDraws / 10.0, kDraws / 10.0 * 0.03);
}

}  // namespace
