// The renderer in a window that is not the screen's size, against a model of
// a terminal window with its scrollback (terminal_model.h): a smaller
// window shows the part of the screen that fits, with no row wrapped and the
// cursor's row in view; a taller one keeps the scrollback lines it pulled in
// above the screen; and through every resize the scrollback neither loses a
// line nor gains a copy of the screen. Also the cursor's look at the ending.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "platform/linux/screen/terminal_renderer.h"
#include "support/memory_platform.h"
#include "unit/platform/terminal_model.h"

namespace {

using platform::CursorShape;
using platform::linux_host::TerminalCapabilities;
using platform::linux_host::TerminalRenderer;
using platform::linux_host::WindowSize;
using renderer_testing::TerminalModel;
namespace escape = platform::linux_host::escape;

constexpr TerminalCapabilities kBce{true, false, true};
constexpr TerminalCapabilities kNoBce{true, false, false};

// The program's screen on a renderer whose bytes go into a terminal window.
struct Rig {
    explicit Rig(TerminalCapabilities capabilities, std::vector<std::string> scrollback = {})
        : window(80, 25, capabilities), renderer(machine.display, capabilities, [this](std::string_view bytes) {
              window.take(bytes);
              sent.append(bytes);
          }) {
        window.setScrollback(scrollback);
        renderer.setWindowSizeQuery([this] { return WindowSize{window.columns(), window.rows()}; });
        renderer.setRedrawCheck([this] { return std::exchange(redrawWanted, false); });
        machine.display.setObserver(&renderer);
    }
    ~Rig() { machine.display.setObserver(nullptr); }

    // The window takes a new size; the program is told (SIGWINCH) and presents.
    void resize(int columns, int rows) {
        window.resize(columns, rows);
        redrawWanted = true;
        renderer.present();
    }

    testing_support::MemoryPlatform machine{80, 25};
    console::Console console{machine.platform};
    TerminalModel window;
    bool redrawWanted = false;
    std::string sent;
    TerminalRenderer renderer;
};

std::string rowOfScreen(const platform::DisplayMemory& memory, int row, int columns) {
    std::string text = memory.rowText(row).substr(0, static_cast<std::size_t>(columns));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The window's rows from a window row on are the screen's rows from a row
// on, cut at the window's width, as far as both go. Empty when so; else the first difference.
std::string differenceFrom(const Rig& rig, int windowRow, int screenRow) {
    const platform::DisplayMemory& memory = rig.machine.display;
    for (; windowRow <= rig.window.rows() && screenRow <= memory.height(); ++windowRow, ++screenRow) {
        const std::string wanted = rowOfScreen(memory, screenRow, rig.window.columns());
        if (rig.window.rowText(windowRow) != wanted)
            return "window row " + std::to_string(windowRow) + " shows '" + rig.window.rowText(windowRow) +
                   "', not screen row " + std::to_string(screenRow) + " '" + wanted + "'";
    }
    return {};
}

// Checks that the window shows consecutive rows of the screen with the
// cursor's row among them and the cursor on it, nothing wrapped; in a
// window taller than the screen, the screen is its bottom rows.
void expectViewWithCursor(const Rig& rig) {
    ASSERT_FALSE(rig.window.fault()) << *rig.window.fault();
    const platform::DisplayMemory& memory = rig.machine.display;
    const int above = std::max(0, rig.window.rows() - memory.height());
    const int first = memory.cursorRow() - (rig.window.cursorRow() - above) + 1;
    ASSERT_GE(first, 1) << "the cursor on window row " << rig.window.cursorRow();
    EXPECT_EQ(differenceFrom(rig, above + 1, first), "");
    EXPECT_EQ(rig.window.cursorColumn(), std::min(memory.cursorColumn(), rig.window.columns()));
    EXPECT_TRUE(rig.window.cursorShown());
}

std::vector<std::string> numberedLines(const std::string& word, int count) {
    std::vector<std::string> lines;
    for (int n = 1; n <= count; ++n) lines.push_back(word + " " + std::to_string(n));
    return lines;
}

// A screen like the introduction's: rows of text, some wider than a narrow
// window, and a prompt with the cursor after it.
void writePromptScreen(Rig& rig, int promptRow) {
    rig.console.clearScreen();
    for (int row = 1; row < promptRow; ++row)
        rig.console.writeLine(row % 3 == 0 ? "row " + std::to_string(row) + std::string(70, '~')
                                           : "row " + std::to_string(row));
    rig.console.writeText("how few? ");
    rig.machine.display.setCursorShape(CursorShape::Underline);
    rig.renderer.present();
}

TEST(TerminalRendererWindow, ASmallerWindowShowsThePartThatFitsAndTheScrollbackIsKept) {
    struct {
        int line;
        TerminalCapabilities capabilities;
        int promptRow;
        std::vector<std::pair<int, int>> sizes;  // the window's columns x rows, one after another
    } cases[] = {
        {__LINE__, kBce, 12, {{60, 20}, {80, 15}, {39, 7}, {80, 25}}},
        {__LINE__, kNoBce, 12, {{60, 20}, {80, 15}, {39, 7}, {80, 25}}},
        {__LINE__, kBce, 24, {{80, 10}, {40, 8}, {80, 25}}},  // the cursor low: rows pushed into the scrollback
        {__LINE__, kBce, 3, {{80, 35}, {80, 25}}},            // taller, then back
        {__LINE__, kNoBce, 20, {{80, 40}, {60, 12}, {80, 30}, {80, 25}}},
        {__LINE__, kBce, 12, {{100, 25}, {80, 25}}},  // wider: the columns to the right are not the program's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Rig rig(c.capabilities, numberedLines("before", 40));
        writePromptScreen(rig, c.promptRow);
        const std::vector<std::string> scrollback = rig.window.scrollback();
        for (const auto& [columns, rows] : c.sizes) {
            SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
            rig.resize(columns, rows);
            expectViewWithCursor(rig);
            if (rows >= 25) {
                // The whole screen, under the lines the window pulled in from the scrollback.
                const int above = rows - 25;
                EXPECT_EQ(differenceFrom(rig, above + 1, 1), "");
                for (int row = 1; row <= above; ++row)
                    EXPECT_EQ(rig.window.rowText(row), scrollback[scrollback.size() - above + row - 1]);
            }
            if (::testing::Test::HasFatalFailure()) return;
        }
        EXPECT_EQ(rig.window.scrollback(), scrollback);
    }
}

// tmux rewraps its lines at a new width: a narrower window splits the rows
// wider than it and pushes as many lines into its history, which a taller
// window brings back. Those are the program's own rows: drawn over, they
// leave the history as it was. Where no taller window brings them back (a
// window only made narrower and wider again), tmux keeps them; no line of
// the history is ever lost.
TEST(TerminalRendererWindow, ATerminalThatRewrapsKeepsItsScrollbackThroughAResizeUndone) {
    TerminalCapabilities tmux = kBce;
    tmux.rewrapsOnResize = true;
    struct {
        int line;
        int promptRow;
        std::vector<std::pair<int, int>> sizes;
        int copiesKept;  // lines tmux keeps in its history of its own
    } cases[] = {
        {__LINE__, 12, {{60, 20}, {80, 25}}, 0},
        {__LINE__, 20, {{60, 20}, {80, 25}}, 0},  // the cursor low: rows pushed by the height too
        {__LINE__, 12, {{60, 20}, {80, 20}, {80, 25}}, 0},
        {__LINE__, 12, {{60, 20}, {80, 15}, {39, 7}, {80, 25}}, 0},
        {__LINE__, 12, {{60, 25}, {80, 25}}, 3},            // the three rows split, not brought back
        {__LINE__, 12, {{60, 20}, {39, 20}, {80, 25}}, 1},  // a copy split again in the history
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Rig rig(tmux, numberedLines("before", 40));
        writePromptScreen(rig, c.promptRow);
        const std::vector<std::string> scrollback = rig.window.scrollback();
        for (const auto& [columns, rows] : c.sizes) {
            SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
            rig.resize(columns, rows);
            expectViewWithCursor(rig);
            if (::testing::Test::HasFatalFailure()) return;
        }
        EXPECT_EQ(differenceFrom(rig, 1, 1), "");
        std::vector<std::string> after = rig.window.scrollback();
        ASSERT_EQ(after.size(), scrollback.size() + static_cast<std::size_t>(c.copiesKept));
        after.resize(scrollback.size());
        EXPECT_EQ(after, scrollback);
    }
}

// On a terminal that moves on at once after its last column and cannot
// insert, the last cell of the window's bottom row is owed until the row
// moves up. After a redraw the row's look is not known: its owed cell is
// sent once the row is no longer at the bottom, whatever the cell held
// before the window narrowed.
TEST(TerminalRendererWindow, AnOwedLastCellIsSentAfterARedrawWhenItsRowMovesUp) {
    TerminalCapabilities ansi = kNoBce;
    ansi.movesOnAfterLastColumn = true;
    Rig rig(ansi, numberedLines("before", 30));
    rig.console.clearScreen();
    for (int row = 1; row <= 24; ++row) rig.console.writeLine(std::string(18, 'x'));
    rig.console.moveCursor(10, 5);
    rig.machine.display.setCursorShape(CursorShape::Underline);
    rig.renderer.present();
    // In one frame: the blank after row 10's text takes another foreground
    // (it looks the same), the window is made 19 x 10 with row 10, where the
    // cursor stood, at its bottom, drawn again, and the cursor goes two rows
    // lower, so that rows 1 and 2 go up and row 10 with them.
    rig.console.setForeground(console::colors::BrightWhite);
    rig.console.putCell(10, 19, ' ');
    rig.console.moveCursor(12, 5);
    rig.resize(19, 10);
    ASSERT_FALSE(rig.window.fault()) << *rig.window.fault();
    ASSERT_EQ(rig.window.rowText(8), std::string(18, 'x'));
    EXPECT_EQ(rig.window.cell(8, 19).background, 0) << "the last cell of row 10 was left in the terminal's own colours";
}

TEST(TerminalRendererWindow, ALineThatScrollsOffReachesTheScrollbackOnceWhateverTheWindow) {
    struct {
        int line;
        TerminalCapabilities capabilities;
        std::pair<int, int> during;  // the window while the lines are written
    } cases[] = {
        {__LINE__, kBce, {80, 25}},
        {__LINE__, kBce, {40, 7}},
        {__LINE__, kNoBce, {60, 12}},
        {__LINE__, kBce, {80, 40}},  // taller: the lines join the scrollback lines above the screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Rig rig(c.capabilities, numberedLines("before", 30));
        // The window is resized while the program waits for a key on a
        // cleared screen, the cursor shown at its top; then the lines come.
        rig.console.clearScreen();
        rig.machine.display.setCursorShape(CursorShape::Underline);
        rig.renderer.present();
        const std::vector<std::string> before = rig.window.scrollback();
        rig.resize(c.during.first, c.during.second);
        rig.machine.display.setCursorShape(CursorShape::Hidden);
        const std::vector<std::string> lines = numberedLines("line", 100);
        for (std::size_t n = 0; n < lines.size(); ++n) {
            rig.console.writeLine(lines[n]);
            if (n % 10 == 9) rig.renderer.present();
        }
        rig.renderer.present();
        ASSERT_FALSE(rig.window.fault()) << *rig.window.fault();
        rig.resize(80, 25);
        ASSERT_FALSE(rig.window.fault()) << *rig.window.fault();
        EXPECT_EQ(differenceFrom(rig, 1, 1), "");
        // The screen holds the last 23 lines and a blank row; every earlier one scrolled off.
        std::vector<std::string> wanted = before;
        wanted.insert(wanted.end(), lines.begin(), lines.end() - 23);
        const std::vector<std::string> scrollback = rig.window.scrollback();
        EXPECT_EQ(scrollback, wanted);
        for (std::size_t n = 0; n < std::min(scrollback.size(), wanted.size()); ++n)
            if (scrollback[n] != wanted[n]) {
                ADD_FAILURE() << "from scrollback line " << n << ": '" << scrollback[n] << "', not '" << wanted[n]
                              << "', then '" << (n + 1 < scrollback.size() ? scrollback[n + 1] : "") << "' '"
                              << (n + 2 < scrollback.size() ? scrollback[n + 2] : "") << "', " << scrollback.size()
                              << " lines, " << wanted.size() << " wanted";
                break;
            }
    }
}

TEST(TerminalRendererWindow, TheCursorsLookIsPutBackAtTheEndingOnlyWhereItWasChanged) {
    TerminalCapabilities xterm = kBce;
    xterm.cursorStyleReset = escape::ShortSequence::of("\x1b[2 q");
    xterm.cursorColorSet = escape::ShortSequence::of("\x1b]12;rgb:aa/aa/aa\a");
    xterm.cursorColorReset = escape::ShortSequence::of("\x1b]112\a");
    struct {
        int line;
        TerminalCapabilities capabilities;
        bool edited;  // the cursor was shown (and so styled) before the end
        bool colorSetWhileEditing;
        std::string endingLook;  // what the ending sends for the cursor's look
    } cases[] = {
        {__LINE__, xterm, true, true, "\x1b[2 q\x1b]112\a"},
        {__LINE__, xterm, false, false, ""},
        // No reset in the entry: DECSCUSR 0, the terminal's default; no colour set or put back.
        {__LINE__, kBce, true, false, "\x1b[0 q"},
        {__LINE__, kBce, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Rig rig(c.capabilities);
        int notices = 0;
        rig.renderer.setCursorLookNotice([&notices] { ++notices; });
        rig.console.clearScreen();
        rig.console.writeText("answer? ");
        if (c.edited) {
            rig.machine.display.setCursorShape(CursorShape::Underline);
            rig.renderer.present();
            rig.machine.display.setCursorShape(CursorShape::Block);
            rig.renderer.present();
            EXPECT_EQ(rig.window.cursorStyle(), 2);
            EXPECT_EQ(rig.window.cursorColor(), c.colorSetWhileEditing ? "rgb:aa/aa/aa" : "");
            rig.machine.display.setCursorShape(CursorShape::Hidden);
        }
        EXPECT_EQ(notices, c.edited ? 1 : 0);
        rig.renderer.present();
        rig.sent.clear();
        rig.renderer.finish();
        EXPECT_EQ(rig.sent, std::string("\x1b[r\x1b[0m\x1b[2H\x1b[J\x1b[1;9H") + c.endingLook + "\x1b[?25h");
        EXPECT_EQ(rig.window.cursorColor(), "");
    }
}

TEST(TerminalRendererWindow, AfterARedrawTheCursorColourIsSetAgain) {
    TerminalCapabilities xterm = kBce;
    xterm.cursorColorSet = escape::ShortSequence::of("\x1b]12;rgb:aa/aa/aa\a");
    xterm.cursorColorReset = escape::ShortSequence::of("\x1b]112\a");
    Rig rig(xterm);
    rig.console.clearScreen();
    rig.machine.display.setCursorShape(CursorShape::Underline);
    rig.renderer.present();
    EXPECT_EQ(rig.window.cursorColor(), "rgb:aa/aa/aa");
    // A stop puts the terminal's own colour back; the continue redraws.
    rig.window.take("\x1b]112\a");
    rig.redrawWanted = true;
    rig.renderer.present();
    EXPECT_EQ(rig.window.cursorColor(), "rgb:aa/aa/aa");
}

}  // namespace

namespace {

// The last window row that shows text, 0 when none.
int lastRowWithText(const TerminalModel& window) {
    for (int row = window.rows(); row >= 1; --row)
        if (!window.rowText(row).empty()) return row;
    return 0;
}

// At the ending the rows below the program's last line go back to the
// terminal's own colours, so that the shell's prompt and cursor there are
// seen on a light theme; the last screen above keeps its black, and lines
// of the scrollback pulled into a taller window stay as they are.
TEST(TerminalRendererWindow, TheRowsBelowTheLastLineGetTheTerminalsOwnColoursAtTheEnding) {
    struct {
        int line;
        int lines;       // lines written, from the top
        bool bottomRow;  // and text on the screen's bottom row
        WindowSize window;
    } cases[] = {
        {__LINE__, 3, false, {80, 25}},
        {__LINE__, 0, false, {80, 25}},  // nothing but the blank screen: no ED from home
        {__LINE__, 24, true, {80, 25}},  // the screen full to its last row: nothing erased
        {__LINE__, 0, true, {80, 25}},
        {__LINE__, 12, false, {80, 10}},  // a window too short for the screen: the part in view
        {__LINE__, 3, false, {80, 30}},   // lines of the scrollback pulled in above the screen
        {__LINE__, 3, false, {60, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Rig rig(kBce, {"one", "two", "three", "four", "five"});
        rig.console.clearScreen();
        rig.renderer.present();
        if (c.window.columns != 80 || c.window.rows != 25) rig.resize(c.window.columns, c.window.rows);
        for (int line = 1; line <= c.lines; ++line) rig.console.writeLine("line " + std::to_string(line));
        if (c.bottomRow) rig.machine.display.putCharacters(25, 1, "the bottom row", 7);
        rig.renderer.present();
        const int last = lastRowWithText(rig.window);
        const int programTop = c.window.rows > 25 ? c.window.rows - 25 + 1 : 1;
        std::vector<std::string> textBefore;
        for (int row = 1; row <= rig.window.rows(); ++row) textBefore.push_back(rig.window.rowText(row));
        const std::vector<std::string> scrollbackBefore = rig.window.scrollback();
        rig.sent.clear();
        rig.renderer.finish();
        ASSERT_FALSE(rig.window.fault()) << *rig.window.fault();
        EXPECT_EQ(rig.sent.find("\x1b[J") != std::string::npos, last < rig.window.rows()) << rig.sent;
        EXPECT_EQ(rig.window.scrollback(), scrollbackBefore);
        for (int row = 1; row <= rig.window.rows(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(rig.window.rowText(row), textBefore[static_cast<std::size_t>(row - 1)]) << "the text stays";
            const int wanted = row < programTop ? renderer_testing::kDefaultColour  // not the program's row
                               : row > last     ? renderer_testing::kDefaultColour  // below its last line
                                                : 0;                                    // the last screen's black
            for (const int column : {1, rig.window.columns()})
                EXPECT_EQ(rig.window.cell(row, column).background, wanted) << "column " << column;
        }
    }
}

// An ending by a signal erases from the row the renderer last told: never
// a row a frame going out may have drawn, before or after it.
TEST(TerminalRendererWindow, TheRowBelowTheLastLineIsToldAsBytesGoOut) {
    Rig rig(kBce);
    std::vector<int> told;
    rig.renderer.setRowsBelowLastLineNotice([&told](int row) { told.push_back(row); });
    rig.console.clearScreen();
    for (int line = 1; line <= 20; ++line) rig.console.writeLine("line");
    rig.renderer.present();
    EXPECT_EQ(told, (std::vector<int>{0, 21}));  // while the first frame goes out: nothing
    told.clear();
    rig.console.clearScreen();
    rig.console.writeLine("first");
    rig.renderer.present();
    EXPECT_EQ(told, (std::vector<int>{21, 2}));  // the old rows may still show while it goes out
    told.clear();
    rig.machine.display.putCharacters(25, 1, "the bottom row", 7);
    rig.renderer.present();
    EXPECT_EQ(told, (std::vector<int>{0, 0}));  // the window full to its last row
}

}  // namespace
