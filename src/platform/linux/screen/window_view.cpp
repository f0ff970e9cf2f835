#include "platform/linux/screen/window_view.h"

#include <algorithm>

namespace platform::linux_host {

WindowView::WindowView(int width, int height) : width_(width), height_(height), window_{width, height} {}

void WindowView::begin(WindowSize window) {
    window_ = window.known() ? window : WindowSize{width_, height_};
    first_ = 1;
    rowsAbove_ = rowsInScrollback_ = 0;
}

int WindowView::shownRows() const { return std::max(0, std::min(height_ - first_ + 1, window_.rows - rowsAbove_)); }

void WindowView::resized(WindowSize window, int cursorWindowRow) {
    if (!window.known()) window = WindowSize{width_, height_};
    const int before = window_.rows;
    window_ = window;
    if (window.rows < before) {
        // The rows below the cursor go first, then rows from the top.
        const int cursor = std::clamp(cursorWindowRow, 1, before);
        const int lost = before - window.rows;
        int pushed = lost - std::min(lost, before - cursor);
        pushed -= pushedAbove(pushed);
        pushed = std::min(pushed, height_ - first_);  // the cursor's row stays
        first_ += pushed;
        rowsInScrollback_ += pushed;
    } else if (window.rows > before) {
        // The newest lines of the scrollback come back in above: the screen's
        // own rows first, then lines from before. Copies of rows that are in
        // view again make room, to be drawn over.
        const int gained = window.rows - before;
        const int own = std::min(gained, rowsInScrollback_);
        rowsInScrollback_ -= own;
        first_ -= std::min(own, first_ - 1);
        rowsAbove_ += gained - own;
    }
}

int WindowView::rowsToPushForRoom() {
    int pushed = 0;
    if (window_.rows >= height_) {
        // Every row fits: the screen from row 1, below what is above it.
        first_ = 1;
        pushed = std::max(0, rowsAbove_ + height_ - window_.rows);
    } else {
        pushed = rowsAbove_;
    }
    return pushedAbove(pushed);
}

void WindowView::pushedUp(int count) {
    const int own = std::min(count - pushedAbove(count), height_ - first_);
    first_ += own;
    rowsInScrollback_ += own;
}

void WindowView::showFrom(int row) {
    first_ = row < first_ ? std::max(row, 1) : first_ + std::min(row - first_, rowsInViewInScrollback());
}

int WindowView::rowsInViewInScrollback() const { return std::max(0, rowsInScrollback_ - (first_ - 1)); }

void WindowView::scrolledFromAbove() {
    // Only the rows above the view have copies at the end of the scrollback
    // now: the line that left the screen went up before them, and is history.
    rowsInScrollback_ = std::min(rowsInScrollback_ + 1, first_ - 1);
}

void WindowView::scrolledOntoCopy() { --rowsInScrollback_; }

void WindowView::scrolledAtTop() { rowsInScrollback_ = 0; }

// Of count lines at the window's top that go up into the scrollback, the
// lines above the screen go first: how many of them went. The screen's
// copies are then no longer the scrollback's newest lines.
int WindowView::pushedAbove(int count) {
    const int above = std::min(count, rowsAbove_);
    rowsAbove_ -= above;
    if (above > 0) rowsInScrollback_ = 0;
    return above;
}

}  // namespace platform::linux_host
