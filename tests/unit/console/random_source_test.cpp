// The random source, the clock reading and the conversion to a 16-bit integer:
// a reseed from the clock and the draws after it, what a reseed keeps, the extreme values, the
// clock at the ends of the day, and rounding with its "Overflow".
#include "console/random_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "console/rounding.h"
#include "console/run_time_error.h"
#include "console/seed_clock.h"
#include "support/memory_platform.h"
#include "support/random_steering.h"

namespace {

using console::RandomSource;

constexpr float kTwoTo24 = 16777216.0f;

TEST(RandomSource, ReseedFromTheClockAndTheFirstDrawsFromTheStartState) {
    RandomSource random;
    EXPECT_EQ(random.state(), 0x050000u);
    random.reseed(49530.25);
    EXPECT_EQ(random.state(), 0x6FA000u);
    // Each value is the state just after its step, over 2^24, exactly.
    for (std::uint32_t k : {0xF4BEC3u, 0x482E7Au, 0xD57B55u}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(random.nextValue(), static_cast<float>(k) / kTwoTo24);
        EXPECT_EQ(random.state(), k);
    }
    EXPECT_NEAR(static_cast<float>(0xF4BEC3) / kTwoTo24, 0.95603579, 1e-8);
}

TEST(RandomSource, ReseedReplacesTheUpperSixteenBitsAndKeepsTheLowEight) {
    struct {
        int line;
        double seed;
        std::uint32_t upper;
    } cases[] = {
        {__LINE__, 0.0, 0x0000},
        {__LINE__, 1.0, 0x3FF0},
        {__LINE__, 49530.25, 0x6FA0},
        {__LINE__, 86399.9921875, 0x40F5 ^ 0x17FF},  // 40F517FF E0000000: the low word plays no part
        {__LINE__, -1.0, 0xBFF0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        RandomSource random;
        random.nextValue();
        random.nextValue();
        const std::uint32_t low = random.state() & 0xFF;
        ASSERT_NE(low, 0u);  // the draws left low bits worth keeping
        random.reseed(c.seed);
        EXPECT_EQ(random.state(), (c.upper << 8) | low);
    }
}

TEST(RandomSource, SeedsDifferingOnlyInTheLowWordGiveTheSameState) {
    RandomSource first, second;
    first.reseed(1.0);
    second.reseed(std::nextafter(1.0, 2.0));
    EXPECT_EQ(first.state(), second.state());
}

TEST(RandomSource, TwoReseedsWithTheSameSeedAndNoDrawBetweenLeaveTheFirstState) {
    RandomSource random;
    random.nextValue();
    random.reseed(49530.25);
    const std::uint32_t afterFirst = random.state();
    random.reseed(49530.25);
    EXPECT_EQ(random.state(), afterFirst);
}

TEST(RandomSource, TheSameSeedAfterDifferentDrawsGivesADifferentSequence) {
    RandomSource fresh, drawn;
    drawn.nextValue();
    fresh.reseed(49530.25);
    drawn.reseed(49530.25);
    EXPECT_NE(fresh.nextValue(), drawn.nextValue());
}

TEST(RandomSource, TheLargestValueTimesTenStaysBelowTen) {
    RandomSource random;
    testing_support::steerToValue(random, 0xFFFFFF);
    const float largest = random.nextValue();
    EXPECT_EQ(largest, 1.0f - 1.0f / kTwoTo24);
    EXPECT_LT(largest, 1.0f);
    EXPECT_LT(static_cast<double>(largest) * 10.0, 10.0);
    EXPECT_EQ(static_cast<int>(static_cast<double>(largest) * 10.0), 9);
}

TEST(RandomSource, AStateOfZeroGivesTheValueZero) {
    RandomSource random;
    testing_support::steerToValue(random, 0);
    EXPECT_EQ(random.nextValue(), 0.0f);
    EXPECT_EQ(random.state(), 0u);
}

TEST(RandomSource, RunsThroughEveryStateBeforeItRepeats) {
    RandomSource random;
    random.reseed(49530.25);
    const std::uint32_t first = random.state();
    std::uint32_t steps = 0;
    std::uint32_t wrongValues = 0;  // values other than the state over 2^24
    do {
        const float value = random.nextValue();
        wrongValues += value != static_cast<float>(random.state()) / kTwoTo24;
        ++steps;
    } while (random.state() != first && steps <= (1u << 24));
    EXPECT_EQ(steps, 1u << 24);
    EXPECT_EQ(wrongValues, 0u);
}

TEST(ClockSeconds, HundredthsSinceMidnightAsTheNearestSingle) {
    struct {
        int line;
        platform::TimeOfDay time;
        float expected;
    } cases[] = {
        {__LINE__, {0, 0, 0, 0}, 0.0f},
        {__LINE__, {13, 45, 30, 25}, 49530.25f},
        {__LINE__, {23, 59, 59, 99}, 86399.9921875f},
        {__LINE__, {0, 0, 0, 1}, 0.01f},       // the single nearest to 0.01
        {__LINE__, {9, 6, 7, 99}, 32767.99f},  // just below 32768, spacing 1/512
        {__LINE__, {18, 12, 16, 0}, 65536.0f},
        {__LINE__, {18, 12, 16, 1}, 65536.0078125f},  // singles are 1/128 s apart from here on
        {__LINE__, {18, 12, 16, 2}, 65536.0234375f},  // nearer 3/128 than 2/128
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        testing_support::FixedClock clock;
        clock.now = c.time;
        EXPECT_EQ(console::clockSeconds(clock), c.expected);
    }
}

// The result of roundToInt16, or nothing when it raised "Overflow".
std::optional<int> rounded(double x) {
    try {
        return console::roundToInt16(x);
    } catch (const console::RunTimeErrorRaised& raised) {
        EXPECT_EQ(raised.error.number, console::errors::Overflow);
        return std::nullopt;
    }
}

TEST(RoundToInt16, NearestWithHalvesToEvenAndOverflowOutsideTheRange) {
    struct {
        int line;
        double x;
        std::optional<int> expected;
    } cases[] = {
        {__LINE__, 2.5, 2},
        {__LINE__, 7.5, 8},
        {__LINE__, 3.5, 4},
        {__LINE__, 32766.5, 32766},
        {__LINE__, -0.5, 0},
        {__LINE__, -1.5, -2},
        {__LINE__, -2.5, -2},
        {__LINE__, 0.4999, 0},
        {__LINE__, 0.5000001, 1},
        {__LINE__, -0.5000001, -1},
        {__LINE__, 13.5603579, 14},
        {__LINE__, 32767.49, 32767},
        {__LINE__, 32767.5, std::nullopt},  // to the even 32768, out of range
        {__LINE__, 32768.0, std::nullopt},
        {__LINE__, 1e9, std::nullopt},  // no wrap-around
        {__LINE__, -32768.0, -32768},
        {__LINE__, -32768.5, -32768},  // to the even -32768, in range
        {__LINE__, -32768.51, std::nullopt},
        {__LINE__, -32769.5, std::nullopt},
        {__LINE__, -1e9, std::nullopt},  // no saturation
        {__LINE__, INFINITY, std::nullopt},
        {__LINE__, NAN, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(rounded(c.x), c.expected);
    }
}

// The rounding itself, past the 16-bit range too, where adding 2^52 leaves
// no fraction bits: as nearbyint rounds in the default mode.
TEST(RoundHalfToEven, AsNearbyintAcrossTheDoubles) {
    const double cases[] = {0.0,
                            -0.0,
                            0.5,
                            1.5,
                            -2.5,
                            1e-300,
                            -1e-300,
                            0x1p51 + 0.5,
                            0x1p52 - 0.5,
                            0x1p52 - 1.5,
                            0x1p52,
                            0x1p52 + 1,
                            -(0x1p52 - 0.5),
                            0x1p53 + 2,
                            1e300,
                            -1e300,
                            INFINITY,
                            -INFINITY,
                            std::nextafter(0.5, 0.0),
                            std::nextafter(0.5, 1.0),
                            std::nextafter(0x1p52, 0.0)};
    for (const double x : cases) {
        const double expected = std::nearbyint(x);
        const double got = console::roundHalfToEven(x);
        EXPECT_EQ(got, expected) << "x = " << x;
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << "x = " << x;
    }
    EXPECT_TRUE(std::isnan(console::roundHalfToEven(NAN)));
}

// Halves and their neighbours, small fractions and whole numbers across the
// range, rounded as a plain floor-and-compare with halves to the even one.
TEST(RoundToInt16, AgreesWithFloorAndHalvesToEvenAcrossTheRange) {
    auto reference = [](double x) {
        const double below = std::floor(x);
        const double fraction = x - below;
        const bool up = fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0);
        return static_cast<int>(up ? below + 1.0 : below);
    };
    for (int whole = -32768; whole <= 32767; ++whole) {
        for (const double offset : {0.0, 0.25, 0.5, 0.75, -0.25, -0.5}) {
            for (const double x :
                 {whole + offset, std::nextafter(whole + offset, -1e9), std::nextafter(whole + offset, 1e9)}) {
                if (!(x >= -32768.5 && x < 32767.5)) continue;
                ASSERT_EQ(console::roundToInt16(x), reference(x)) << "x = " << x;
            }
        }
    }
}

TEST(RoundToInt16, OverflowNamesTheCallersLocation) {
    const auto here = console::CallSite::current();
    try {
        console::roundToInt16(40000.0, here);
        FAIL() << "no Overflow";
    } catch (const console::RunTimeErrorRaised& raised) {
        EXPECT_EQ(raised.error.location, console::CodeLocation::of(here));
    }
}

}  // namespace
