// Random runs of the console's operations, as in the screen test, with the
// window resized between presents: to sizes smaller and larger than the
// screen, one after another, and at last back to the screen's size. The
// renderer's bytes go into the model of a terminal window with its
// scrollback (terminal_model.h). After every present the window shows rows
// of the screen in order, cut at its edge, the cursor's row and the cursor
// among them; back at the screen's size it shows the screen cell for cell;
// and the scrollback holds the lines it held before, then one line for each
// row that scrolled off the screen's top: no copy of the screen pushed into
// it by a resize, no line of it lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/linux/screen/terminal_renderer.h"
#include "support/memory_platform.h"
#include "unit/platform/random_console_work.h"
#include "unit/platform/terminal_model.h"

namespace {

using platform::CursorShape;
using platform::DisplayMemory;
using platform::linux_host::TerminalCapabilities;
using platform::linux_host::TerminalRenderer;
using platform::linux_host::WindowSize;
using renderer_testing::differenceOf;
using renderer_testing::expectedGlyph;
using renderer_testing::TerminalModel;

// Passes the display memory's scrolls on to the renderer, counting those
// whose top row leaves the screen.
class ScrollCounter final : public platform::DisplayObserver {
public:
    explicit ScrollCounter(TerminalRenderer& renderer) : renderer_(renderer) {}
    bool beforeScroll(const DisplayMemory& memory, int top, int bottom, platform::Cell blank) override {
        if (top == 1) ++rowsOffTheTop;
        return renderer_.beforeScroll(memory, top, bottom, blank);
    }
    int rowsOffTheTop = 0;

private:
    TerminalRenderer& renderer_;
};

// Where a window of the model differs from rows of the screen in view: its
// rows from windowRow on against the screen's rows from screenRow on, cell
// for cell in the columns both have. Empty when they agree.
std::string viewDifference(const TerminalModel& window, const DisplayMemory& memory, int windowRow, int screenRow,
                           bool utf8) {
    const int columns = std::min(window.columns(), memory.width());
    for (; windowRow <= window.rows() && screenRow <= memory.height(); ++windowRow, ++screenRow) {
        for (int column = 1; column <= columns; ++column) {
            const platform::Cell wanted = memory.cell(screenRow, column);
            const TerminalModel::Cell& shown = window.cell(windowRow, column);
            if (column == window.columns() && window.lastCellOutOfReach(windowRow)) continue;
            const bool blank = wanted.character == ' ' || wanted.character == 0;
            if (shown.glyph != expectedGlyph(wanted.character, utf8) ||
                shown.background != ((wanted.attribute >> 4) & 0x07) ||
                (!blank && shown.foreground != (wanted.attribute & 0x0F)))
                return "window row " + std::to_string(windowRow) + " '" + window.rowText(windowRow) +
                       "' differs from screen row " + std::to_string(screenRow) + " '" + memory.rowText(screenRow) +
                       "' at column " + std::to_string(column);
        }
    }
    return {};
}

// With the cursor shown: the window's rows are screen rows in order, the
// cursor's among them with the cursor on it (in a window taller than the
// screen, the screen is at its bottom). Empty when so.
std::string viewWithCursorDifference(const TerminalModel& window, const DisplayMemory& memory, bool utf8) {
    const int above = std::max(0, window.rows() - memory.height());
    const int first = memory.cursorRow() - (window.cursorRow() - above) + 1;
    if (first < 1 || window.cursorRow() <= above)
        return "the cursor on window row " + std::to_string(window.cursorRow());
    if (window.cursorColumn() != std::min({memory.cursorColumn(), memory.width(), window.columns()}))
        return "the cursor in column " + std::to_string(window.cursorColumn());
    return viewDifference(window, memory, above + 1, first, utf8);
}

// Lines of an earlier session, short enough for the narrowest window.
std::vector<std::string> earlierLines() {
    std::vector<std::string> lines;
    for (int n = 1; n <= 60; ++n) lines.push_back(std::to_string(n) + "e");
    return lines;
}

void runWithResizes(unsigned seed, int width, int height, TerminalCapabilities capabilities,
                    const std::string& alphabet) {
    testing_support::MemoryPlatform machine(width, height);
    TerminalModel window(width, height, capabilities);
    window.setScrollback(earlierLines());
    bool resized = false;
    TerminalRenderer renderer(machine.display, capabilities, [&window](std::string_view bytes) { window.take(bytes); });
    renderer.setWindowSizeQuery([&window] { return WindowSize{window.columns(), window.rows()}; });
    renderer.setRedrawCheck([&resized] { return std::exchange(resized, false); });
    renderer.setRedrawWantedProbe([&resized] { return resized; });
    ScrollCounter scrolls(renderer);
    machine.display.setObserver(&scrolls);
    console::Console console(machine.platform);
    renderer_testing::RandomConsoleWork work(seed, machine, console, renderer, alphabet);
    std::mt19937 sizes(seed * 7919u);
    auto pick = [&sizes](int from, int to) {
        return from + static_cast<int>(sizes() % static_cast<unsigned>(to - from + 1));
    };
    auto resize = [&](int columns, int rows) {
        window.resize(columns, rows);
        resized = true;
    };
    // The first frame pushes what the window showed into the scrollback.
    renderer.present();
    const std::vector<std::string> earlier = window.scrollback();
    for (int step = 0; step < 600; ++step) {
        if (!work.step()) continue;
        renderer.present();
        ASSERT_FALSE(window.fault()) << "step " << step << ": " << *window.fault();
        if (machine.display.cursorShape() != CursorShape::Hidden) {
            const std::string difference = viewWithCursorDifference(window, machine.display, capabilities.utf8);
            ASSERT_EQ(difference, "") << "step " << step << ", " << window.columns() << " x " << window.rows();
        }
        // Between passes, all sent, the window may take another size.
        // (Sizes it took and left again before the program looked are not
        // known to it.)
        if (pick(0, 3) == 0)
            pick(0, 2) == 0 ? resize(width, height) : resize(pick(4, width + 20), pick(2, height + 12));
    }
    renderer.present();
    resize(width, height);
    renderer.present();
    ASSERT_FALSE(window.fault()) << *window.fault();
    const std::optional<std::string> difference = differenceOf(window, machine.display, capabilities.utf8);
    ASSERT_FALSE(difference) << "back at the screen's size: " << *difference;
    const std::vector<std::string> scrollback = window.scrollback();
    ASSERT_GE(scrollback.size(), earlier.size());
    EXPECT_TRUE(std::equal(earlier.begin(), earlier.end(), scrollback.begin())) << "a line of the earlier session lost";
    const std::size_t wanted = earlier.size() + static_cast<std::size_t>(scrolls.rowsOffTheTop);
    // A terminal that rewraps keeps the rows it split at a narrower width
    // in its history where no taller window brings them back.
    if (capabilities.rewrapsOnResize)
        EXPECT_GE(scrollback.size(), wanted) << "a line of the scrollback lost";
    else
        EXPECT_EQ(scrollback.size(), wanted) << "the scrollback should have gained a line for each of the "
                                             << scrolls.rowsOffTheTop << " rows that scrolled off the screen";
    machine.display.setObserver(nullptr);
}

// A terminal that rewraps its lines at a new width, as tmux does (with back
// colour erase and without relying on the wrap, as under tmux).
constexpr TerminalCapabilities rewrapping(TerminalCapabilities capabilities) {
    capabilities.rewrapsOnResize = true;
    return capabilities;
}

std::vector<renderer_testing::RandomRunTerminal> resizedTerminals() {
    std::vector<renderer_testing::RandomRunTerminal> terminals(renderer_testing::kRandomRunTerminals.begin(),
                                                               renderer_testing::kRandomRunTerminals.end());
    terminals.push_back({__LINE__, 80, 25, rewrapping({true, false, true})});
    terminals.push_back({__LINE__, 80, 25, rewrapping({false, true, true})});
    terminals.push_back({__LINE__, 40, 8, rewrapping({true, false, true})});
    return terminals;
}

TEST(TerminalRendererResize, ResizesBetweenPresentsKeepTheViewAndTheScrollback) {
    for (const auto& c : resizedTerminals()) {
        SCOPED_TRACE(c.line);
        for (const std::string* alphabet : {&renderer_testing::kMixedAlphabet, &renderer_testing::kTextAlphabet}) {
            for (unsigned seed = 1; seed <= 12; ++seed) {
                SCOPED_TRACE(seed);
                SCOPED_TRACE(alphabet == &renderer_testing::kTextAlphabet ? "text" : "mixed");
                runWithResizes(seed, c.width, c.height, c.capabilities, *alphabet);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

}  // namespace
