// The window view's account of where the screen lies in the window, through
// the resizes a terminal carries out as xterm and tmux do.
#include "platform/linux/screen/window_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::linux_host::WindowSize;
using platform::linux_host::WindowView;

// What the view says after a step.
struct Expected {
    int firstRow, lastRow, rowsAbove, rowsInScrollback, pushed;
};

struct Step {
    WindowSize window;
    int cursorWindowRow;  // where the terminal's cursor stood before the resize
    Expected expected;
};

TEST(WindowView, FollowsTheTerminalsOwnMovesThroughResizes) {
    struct {
        int line;
        std::vector<Step> steps;  // each a resize of an 80 x 25 screen's window, then the room made
    } cases[] = {
        // Shorter with the cursor high: rows below it go; shorter still: rows
        // from the top go up into the scrollback, and come back when taller,
        // with older lines above them, which go back up to make room.
        {__LINE__,
         {{{80, 20}, 12, {1, 20, 0, 0, 0}}, {{39, 7}, 12, {6, 12, 0, 5, 0}}, {{80, 25}, 7, {1, 25, 0, 0, 13}}}},
        // Taller: the newest scrollback lines come in above; shorter again:
        // rows below the cursor go first, and the lines above go back up.
        {__LINE__, {{{80, 35}, 12, {1, 25, 10, 0, 0}}, {{80, 25}, 22, {1, 25, 0, 0, 10}}}},
        // Taller, then shorter than the screen with the cursor low: the lines
        // above go first, then the screen's own rows.
        {__LINE__, {{{80, 40}, 24, {1, 25, 15, 0, 0}}, {{80, 12}, 39, {13, 24, 0, 12, 0}}}},
        // Back from short to taller than the screen: the screen's own rows
        // come back, then lines from before, which keep their place as far
        // as the window has room.
        {__LINE__, {{{80, 10}, 24, {15, 24, 0, 14, 0}}, {{80, 30}, 10, {1, 25, 5, 0, 1}}}},
        // From short to a little taller: the screen's own rows come back in above.
        {__LINE__, {{{80, 8}, 24, {17, 24, 0, 16, 0}}, {{80, 12}, 8, {13, 24, 0, 12, 0}}}},
        // Narrower or wider alone moves no row.
        {__LINE__, {{{40, 25}, 12, {1, 25, 0, 0, 0}}, {{132, 25}, 12, {1, 25, 0, 0, 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        WindowView view(80, 25);
        view.begin(WindowSize{80, 25});
        for (std::size_t step = 0; step < c.steps.size(); ++step) {
            SCOPED_TRACE(step);
            const Step& s = c.steps[step];
            view.resized(s.window, s.cursorWindowRow);
            const int pushed = view.rowsToPushForRoom();
            EXPECT_EQ(view.firstRow(), s.expected.firstRow);
            EXPECT_EQ(view.lastRow(), s.expected.lastRow);
            EXPECT_EQ(view.rowsAbove(), s.expected.rowsAbove);
            EXPECT_EQ(view.rowsInScrollback(), s.expected.rowsInScrollback);
            EXPECT_EQ(pushed, s.expected.pushed);
            EXPECT_EQ(view.shownColumns(), std::min(80, s.window.columns));
        }
    }
}

TEST(WindowView, MovesOverTheScreenAsTheRendererScrollsIt) {
    WindowView view(80, 25);
    view.begin(WindowSize{40, 7});
    EXPECT_EQ(view.lastRow(), 7);
    // The window scrolled up by 5: rows 6 to 12 in view, 5 rows above it in the scrollback.
    view.pushedUp(5);
    EXPECT_EQ(view.firstRow(), 6);
    EXPECT_EQ(view.rowsInScrollback(), 5);
    EXPECT_EQ(view.windowRow(6), 1);
    // Scrolls from above the view: each pushes a copy of the row above it, up to the screen's first row.
    for (int scroll = 0; scroll < 10; ++scroll) view.scrolledFromAbove();
    EXPECT_EQ(view.rowsInScrollback(), 5);
    // Back up to row 3: the rows in view are drawn again; the copies of rows
    // 1 to 5 stay the scrollback's newest lines, to be drawn over when a
    // taller window brings them back.
    view.showFrom(3);
    EXPECT_EQ(view.firstRow(), 3);
    EXPECT_EQ(view.rowsInScrollback(), 5);
    EXPECT_FALSE(view.shows(2));
    EXPECT_TRUE(view.shows(9));
    EXPECT_FALSE(view.shows(10));
}

}  // namespace
