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
        const int above = std::min(pushed, rowsAbove_);
        rowsAbove_ -= above;
        pushed -= above;
        pushed = std::min(pushed, height_ - first_);  // the cursor's row stays
        first_ += pushed;
        rowsInScrollback_ += pushed;
    } else if (window.rows > before) {
        // The newest lines of the scrollback come back in above: the screen's
        // own rows first, then lines from before.
        const int gained = window.rows - before;
        const int own = std::min(gained, rowsInScrollback_);
        rowsInScrollback_ -= own;
        first_ -= own;
        rowsAbove_ += gained - own;
    }
}

int WindowView::rowsToPushForRoom() {
    int pushed = 0;
    if (window_.rows >= height_) {
        // Every row fits: the screen from row 1, below what is above it.
        first_ = 1;
        rowsInScrollback_ = 0;
        pushed = std::max(0, rowsAbove_ + height_ - window_.rows);
    } else {
        pushed = rowsAbove_;
    }
    rowsAbove_ -= pushed;
    return pushed;
}

void WindowView::pushedUp(int count) {
    const int above = std::min(count, rowsAbove_);
    rowsAbove_ -= above;
    const int own = std::min(count - above, height_ - first_);
    first_ += own;
    rowsInScrollback_ += own;
    limitRowsInScrollback();
}

void WindowView::showFrom(int row) {
    first_ = std::clamp(row, 1, first_);
    limitRowsInScrollback();
}

void WindowView::scrolledFromAbove() {
    ++rowsInScrollback_;
    limitRowsInScrollback();
}

// Only the rows above the view can have copies at the end of the scrollback;
// lines pushed before those have since left the screen and are history.
void WindowView::limitRowsInScrollback() { rowsInScrollback_ = std::min(rowsInScrollback_, first_ - 1); }

}  // namespace platform::linux_host
