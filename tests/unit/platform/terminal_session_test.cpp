// The screen a terminal of a given size gets: W and H, or the reason it is too small.
#include "platform/linux/terminal/terminal_session.h"

#include <gtest/gtest.h>

namespace {

using platform::linux_host::chooseScreen;

TEST(ChooseScreen, WidthIs80Or40AndHeightIsTheRowCount) {
    struct {
        int line;
        int columns, rows;
        int width, height;
        bool tooSmall;
    } cases[] = {
        {__LINE__, 80, 25, 80, 25, false}, {__LINE__, 200, 60, 80, 60, false},  // wider terminals still get 80 columns
        {__LINE__, 79, 25, 40, 25, false}, {__LINE__, 40, 8, 40, 8, false},     // the smallest usable terminal
        {__LINE__, 39, 25, 40, 25, true},  {__LINE__, 80, 7, 80, 7, true},
        {__LINE__, 0, 0, 80, 25, false},  // a terminal that does not know its size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto choice = chooseScreen(c.columns, c.rows);
        EXPECT_EQ(choice.problem.has_value(), c.tooSmall);
        if (choice.problem) {
            EXPECT_EQ(choice.problem->find('\n'), std::string::npos);
            continue;
        }
        EXPECT_EQ(choice.width, c.width);
        EXPECT_EQ(choice.height, c.height);
    }
}

TEST(ChooseScreen, TheReasonNamesTheSizeAndTheMinimum) {
    const auto choice = chooseScreen(30, 20);
    ASSERT_TRUE(choice.problem);
    EXPECT_EQ(*choice.problem,
              "the terminal is too small (30 columns, 20 rows); it needs at least 40 columns and 8 rows");
}

}  // namespace
