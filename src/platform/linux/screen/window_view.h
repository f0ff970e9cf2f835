// Which part of the program's screen the terminal's window shows, and where.
//
// The screen stays W x H whatever the window does. A window at least H rows
// tall shows every row; one that is shorter shows H' rows of it, always
// including the row the renderer asks for (the cursor's). A window narrower
// than W shows the left columns of each row, never wrapping one.
//
// Terminals move their rows themselves when the window changes size, xterm
// and tmux alike: a window made shorter first loses rows below the cursor,
// then pushes rows from its top into the scrollback; a window made taller
// pulls the newest lines of the scrollback back in above. So after a grow
// the window may hold lines that are not the program's above its screen
// (rowsAbove); they are never drawn over, only pushed back up into the
// scrollback when the screen needs their room. Rows of the screen that went
// up into the scrollback are counted while they are its newest lines (the
// rows above the view, and copies of rows in view again since), so that the
// lines pulled back in are known for the screen's own and drawn over: a
// resize that is undone leaves the scrollback as it was.
//
// A terminal that rewraps its lines at a new width (tmux) moves the rows as
// well: the lines its window holds are split or joined, and those that no
// longer fit go up into the scrollback, or more come down from it. The view
// then knows how wide each of the screen's rows is, and keeps the widths of
// the copies at the end of the scrollback, so that it counts the lines the
// terminal makes of them as it does.
//
// Rows are counted from 1: program rows in the screen, window rows in the
// terminal's window.
#pragma once

#include <functional>
#include <vector>

#include "platform/linux/screen/line_rewrap.h"
#include "platform/linux/terminal/window_size.h"

namespace platform::linux_host {

class WindowView {
public:
    WindowView(int width, int height);

    // The window at the first frame: its top row is the screen's first.
    void begin(WindowSize window);
    // The terminal rewraps its lines at a new width; a screen row is as wide
    // as rowWidth says.
    void followRewraps(std::function<int(int row)> rowWidth) { rowWidth_ = std::move(rowWidth); }
    const WindowSize& window() const { return window_; }

    // The window has a new size; the terminal's cursor stood on a window row.
    void resized(WindowSize window, int cursorWindowRow);
    // After a resize: how many rows at the window's top must go up into the
    // scrollback (line feeds at the window's bottom) so that as much of the
    // screen as the window holds is in view. The view counts them as pushed.
    int rowsToPushForRoom();
    // The terminal pushed count rows at the window's top into its scrollback:
    // rows of the screen below the view come into it.
    void pushedUp(int count);
    // The view starts at another row: one above its first (those rows are
    // drawn again), or one below it as far as the rows leaving the view
    // have copies at the end of the scrollback.
    void showFrom(int row);
    // A scroll of rows from above the view, done by the terminal from the
    // window's top row: that row went into the scrollback, as a copy of the
    // screen row it moves to, just above the view.
    void scrolledFromAbove();
    // A scroll from the window's top row that the terminal did not carry
    // out, the row leaving the window having its copy in the scrollback:
    // the copy of the screen row that left is history now.
    void scrolledOntoCopy();
    // A scroll from the window's top row with the screen's first row in
    // view: the line that left it is the scrollback's newest, and history.
    void scrolledAtTop();

    // The program rows in view, firstRow() to lastRow().
    int firstRow() const { return first_; }
    int lastRow() const { return first_ + shownRows() - 1; }
    int shownRows() const;
    bool shows(int row) const { return row >= first_ && row <= lastRow(); }
    // The columns in view, 1 to shownColumns().
    int shownColumns() const { return window_.columns < width_ ? window_.columns : width_; }
    // The window row of a program row in view.
    int windowRow(int row) const { return row - first_ + 1 + rowsAbove_; }
    int windowRows() const { return window_.rows; }
    // Rows at the window's top that are not the program's (scrollback pulled in).
    int rowsAbove() const { return rowsAbove_; }
    // Lines at the end of the scrollback that are copies of screen rows.
    int rowsInScrollback() const { return static_cast<int>(copies_.size()); }
    // How many of the rows in view, from its first, have such copies.
    int rowsInViewInScrollback() const;

private:
    int pushedAbove(int count);
    void copyRows(int from, int count);
    int copiedRows() const;
    void keepNewestCopies(int rows);
    void rewrapped(int columnsBefore, std::vector<WrappedLine> pulled, int lastBefore);

    int width_;
    int height_;
    WindowSize window_;
    int first_ = 1;
    int rowsAbove_ = 0;
    // The copies at the end of the scrollback, the newest last.
    std::vector<WrappedLine> copies_;
    std::function<int(int)> rowWidth_;  // set where the terminal rewraps its lines
};

}  // namespace platform::linux_host
