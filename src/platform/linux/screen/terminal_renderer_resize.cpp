// A resize of the terminal's window, and the renderer's part in the window:
// the whole screen drawn (at the first frame and after a redraw is asked
// for), the view moved to show a row, rows pushed up into the scrollback, and
// rows forgotten.
//
// A resize from the signal to the screen drawn again: SIGWINCH's handler
// (process/signal_policy.cpp) notes that a redraw is wanted and makes the
// session's wake descriptor readable (terminal/terminal_session.cpp), which
// ends a wait for a key (keys/terminal_keyboard.cpp). The next present, or
// the next scroll of a listing, which waits for no key, takes the request
// (terminal_renderer.cpp) and calls redrawAll below; drawWholeScreen then
// asks the window's size and lets the window view (window_view.h) say which
// rows of the screen the new window shows. W and H never change.
#include <algorithm>

#include "platform/linux/screen/cell_looks.h"
#include "platform/linux/screen/escape_sequences.h"
#include "platform/linux/screen/terminal_renderer.h"

namespace platform::linux_host {

// Everything the renderer knows of the terminal is forgotten; the next
// present draws the whole screen again.
void TerminalRenderer::redrawAll() {
    wholeScreenWanted_ = true;
    if (cursorRow_ != 0) cursorRowAtRedraw_ = cursorRow_;
    cursorRow_ = cursorColumn_ = 0;
    attribute_ = -1;
    regionTop_ = regionBottom_ = 0;
    cursorShown_ = Known::Unknown;
    cursorShape_ = CursorShape::Hidden;
    cursorColorInForce_ = false;
}

void TerminalRenderer::drawWholeScreen() {
    wholeScreenWanted_ = false;
    const WindowSize window = windowSizeQuery_ ? windowSizeQuery_() : WindowSize{};
    beginDrawing();
    setAttribute(kWhiteOnBlack);
    if (!drawnOnce_) {
        // The first frame: the whole window scrolled up into the scrollback
        // (line feeds at its bottom row, the whole window as scroll region),
        // so that what it showed is kept there, not erased, and the window
        // is blank, in black where the terminal erases in the current
        // background. The scrollback then holds at least a window's height
        // of lines, which is what a taller window pulls back in above.
        drawnOnce_ = true;
        view_.begin(window);
        pushRowsUp(view_.windowRows());
        moveToWindowRow(1, 1);  // the screen is drawn from its top
        for (ShadowRow& shown : shadowRows_) {
            shown.known = capabilities_.backColorErase;
            shown.leaveBlank(Cell{' ', kWhiteOnBlack});
        }
        // Every row is compared with the erased screen at its next sync.
        memory_.markAllChanged();
        return;
    }
    // Drawn again: nothing is erased, so that no line the window or its
    // scrollback holds is lost; lines above the screen that are not the
    // program's go up into the scrollback only where the screen needs their
    // room. Then every row in view is drawn whole.
    if (window.known() && !(window == view_.window())) {
        const int cursorRow = cursorRowAtRedraw_ != 0 ? cursorRowAtRedraw_ : view_.windowRow(memory_.cursorRow());
        view_.resized(window, cursorRow);
    }
    pushRowsUp(view_.rowsToPushForRoom());
    setScrollRegion(1, view_.windowRows());
    cursorRowAtRedraw_ = 0;
    // Each row in view erased (EL), in black where erasing takes the
    // background; it also drops what the terminal kept about the row's old
    // text (tmux marks a row it split at a narrower width as continued on
    // the next, and would join them again when widened).
    forgetRows(1, height());
    for (int row = view_.firstRow(); row <= view_.lastRow(); ++row) {
        moveTo(row, 1);
        out_ += escape::kEraseLineRight;
        ShadowRow& shown = shadowRow(row);
        shown.known = capabilities_.backColorErase;
        shown.leaveBlank(Cell{' ', kWhiteOnBlack});
    }
    memory_.markAllChanged();
    rowsInViewStale_ = false;
}

// Moves the view to show a row of the screen. Upwards the rows in view are
// drawn again; downwards the window scrolls, as a terminal's own output
// would scroll it, so that the rows leaving the view reach the scrollback
// with what they hold (they are brought up to date first). Rows whose copies
// are the scrollback's newest lines already (the view came back up over
// them) leave it without going up again: the rows in view are drawn again.
void TerminalRenderer::bringIntoView(int row) {
    if (row < view_.firstRow()) {
        showRowsFrom(row);
        return;
    }
    const int copied = std::min(view_.rowsInViewInScrollback(), row - view_.lastRow());
    if (copied > 0) showRowsFrom(view_.firstRow() + copied);
    while (row > view_.lastRow() && view_.shownRows() > 0) {
        syncRows(view_.firstRow(), view_.lastRow());
        const int firstBefore = view_.firstRow();
        const int lastBefore = view_.lastRow();
        const int count = std::min(row - lastBefore, view_.shownRows());
        pushRowsUp(count);
        view_.pushedUp(count);
        forgetRows(firstBefore, view_.firstRow() - 1);
        forgetRows(lastBefore + 1, view_.lastRow());
        // They come in on new lines, blank.
        for (int comingIn = lastBefore + 1; comingIn <= view_.lastRow(); ++comingIn) shadowRow(comingIn).width = 0;
        memory_.markRowsChanged(lastBefore + 1, view_.lastRow());
    }
}

// The view starts at another row, its rows drawn again on the window's
// lines where they stand, which keep how wide they were.
void TerminalRenderer::showRowsFrom(int row) {
    std::vector<int> widths;
    for (int shown = view_.firstRow(); shown <= view_.lastRow(); ++shown) widths.push_back(shadowRow(shown).width);
    view_.showFrom(row);
    forgetRowsInView();
    for (int shown = view_.firstRow(); shown <= view_.lastRow(); ++shown) {
        const auto line = static_cast<std::size_t>(view_.windowRow(shown) - view_.rowsAbove() - 1);
        shadowRow(shown).width = line < widths.size() ? widths[line] : 0;
    }
}

// Line feeds at the window's bottom row, with the whole window as scroll
// region: the rows at its top go up into the scrollback.
void TerminalRenderer::pushRowsUp(int count) {
    if (count <= 0) return;
    beginDrawing();
    setScrollRegion(1, view_.windowRows());
    // The rows that come in are erased in black where erasing takes the background.
    if (attribute_ < 0) setAttribute(kWhiteOnBlack);
    moveToWindowRow(view_.windowRows(), 1);
    for (int line = 0; line < count; ++line) out_ += escape::kLineFeed;
}

// DECSTBM where the region in force is another: the scroll region becomes
// window rows top..bottom, and the terminal puts the cursor home. Every
// region the renderer sets goes through here.
void TerminalRenderer::setScrollRegion(int top, int bottom) {
    if (regionTop_ == top && regionBottom_ == bottom) return;
    escape::scrollRegion(out_, top, bottom, view_.windowRows());
    regionTop_ = top;
    regionBottom_ = bottom;
    cursorRow_ = cursorColumn_ = 1;
}

// The rows from to to (screen rows) are not known to show anything: drawn whole when next synced.
void TerminalRenderer::forgetRows(int from, int to) {
    for (int row = std::max(from, 1); row <= std::min(to, height()); ++row) {
        ShadowRow& shown = shadowRow(row);
        shown.known = false;
        shown.blankPending = false;
    }
}

void TerminalRenderer::forgetRowsInView() {
    rowsInViewStale_ = false;
    if (view_.shownRows() == 0) return;
    forgetRows(view_.firstRow(), view_.lastRow());
    memory_.markRowsChanged(view_.firstRow(), view_.lastRow());
}

}  // namespace platform::linux_host
