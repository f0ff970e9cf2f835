#include "platform/linux/screen/window_view.h"

#include <algorithm>
#include <iterator>

namespace platform::linux_host {

WindowView::WindowView(int width, int height) : width_(width), height_(height), window_{width, height} {}

void WindowView::begin(WindowSize window) {
    window_ = window.known() ? window : WindowSize{width_, height_};
    first_ = 1;
    rowsAbove_ = 0;
    copies_.clear();
}

int WindowView::shownRows() const { return std::max(0, std::min(height_ - first_ + 1, window_.rows - rowsAbove_)); }

void WindowView::resized(WindowSize window, int cursorWindowRow) {
    if (!window.known()) window = WindowSize{width_, height_};
    const int before = window_.rows;
    const int columnsBefore = window_.columns;
    const int lastBefore = lastRow();
    window_ = window;
    std::vector<WrappedLine> pulled;
    if (window.rows < before) {
        // The rows below the cursor go first, then rows from the top.
        const int cursor = std::clamp(cursorWindowRow, 1, before);
        const int lost = before - window.rows;
        int pushed = lost - std::min(lost, before - cursor);
        pushed -= pushedAbove(pushed);
        pushed = std::min(pushed, height_ - first_);  // the cursor's row stays
        copyRows(first_, pushed);
        first_ += pushed;
    } else if (window.rows > before) {
        // The newest lines of the scrollback come back in above: the screen's
        // own rows first, then lines from before.
        const int gained = window.rows - before;
        const int own = std::min(gained, rowsInScrollback());
        pulled.assign(copies_.end() - own, copies_.end());
        copies_.resize(copies_.size() - static_cast<std::size_t>(own));
        rowsAbove_ += gained - own;
        if (!rowWidth_) {
            // Copies of rows that are in view again make room for the rows
            // below the view, to be drawn over; any more stay above the
            // screen, as lines from before do.
            const int drawnOver = std::min(own, first_ - 1 + height_ - lastBefore);
            first_ -= std::min(drawnOver, first_ - 1);
            rowsAbove_ += own - drawnOver;
        }
    }
    if (rowWidth_) rewrapped(columnsBefore, std::move(pulled), window.rows > before ? lastBefore : lastRow());
}

// The terminal has rewrapped its lines (its window holding, top to bottom,
// the lines above the screen, the copies it pulled in and the rows in view
// up to viewLast), and then holds the last lines in its window, those that
// do not fit going up into the scrollback, or more coming down from it. The
// program cannot know the widths of lines that are not its own: those are
// taken to keep their place. The screen then takes the window's own lines,
// drawn over, its rows in view ending where they did.
void WindowView::rewrapped(int columnsBefore, std::vector<WrappedLine> pulled, int viewLast) {
    const bool newWidth = window_.columns != columnsBefore;
    std::vector<WrappedLine> own = std::move(pulled);
    for (int row = first_; row <= viewLast; ++row) own.push_back(WrappedLine{rowWidth_(row), false});
    if (rowsAbove_ == 0) {
        // The copies and the window's lines are one run of the program's lines.
        own.insert(own.begin(), copies_.begin(), copies_.end());
        copies_.clear();
    } else if (newWidth) {
        copies_ = rewrapLines(copies_, window_.columns);
    }
    if (newWidth) own = rewrapLines(own, window_.columns);
    const int lines = static_cast<int>(own.size());
    int ownShown = std::min(lines, window_.rows - rowsAbove_);
    if (rowsAbove_ + lines > window_.rows && rowsAbove_ > 0) {
        // The lines above the screen go up first.
        const int above = std::min(rowsAbove_ + lines - window_.rows, rowsAbove_);
        rowsAbove_ -= above;
        copies_.clear();
        ownShown = std::min(lines, window_.rows - rowsAbove_);
    } else if (rowsAbove_ + lines < window_.rows) {
        // Lines come down from the scrollback above the screen.
        const int down = window_.rows - rowsAbove_ - lines;
        copies_.resize(copies_.size() - std::min(copies_.size(), static_cast<std::size_t>(down)));
        rowsAbove_ += down;
    }
    copies_.insert(copies_.end(), own.begin(), own.end() - ownShown);
    // The window's lines are all drawn again, from their first column: the
    // line in the scrollback above them goes on in them no more.
    if (!copies_.empty()) copies_.back().wrapped = false;
    const int shown = std::min(ownShown, height_);
    rowsAbove_ += ownShown - shown;
    first_ = std::clamp(viewLast - shown + 1, 1, height_ - shown + 1);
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
    copyRows(first_, own);
    first_ += own;
}

void WindowView::showFrom(int row) {
    first_ = row < first_ ? std::max(row, 1) : first_ + std::min(row - first_, rowsInViewInScrollback());
}

int WindowView::rowsInViewInScrollback() const { return std::max(0, copiedRows() - (first_ - 1)); }

// How many rows the copies are copies of (a row rewrapped into several lines is one).
int WindowView::copiedRows() const {
    return static_cast<int>(
        std::count_if(copies_.begin(), copies_.end(), [](WrappedLine line) { return !line.wrapped; }));
}

void WindowView::scrolledFromAbove() {
    // The row now just above the view went up. Only the rows above the view
    // have copies at the end of the scrollback now: the line that left the
    // screen went up before them, and is history.
    copyRows(first_ - 1, 1);
    keepNewestCopies(first_ - 1);
}

void WindowView::scrolledOntoCopy() { keepNewestCopies(copiedRows() - 1); }

void WindowView::scrolledAtTop() { copies_.clear(); }

// Of count lines at the window's top that go up into the scrollback, the
// lines above the screen go first: how many of them went. The screen's
// copies are then no longer the scrollback's newest lines.
int WindowView::pushedAbove(int count) {
    const int above = std::min(count, rowsAbove_);
    rowsAbove_ -= above;
    if (above > 0) copies_.clear();
    return above;
}

// Rows from..from+count-1 went up into the scrollback, in order.
void WindowView::copyRows(int from, int count) {
    for (int row = from; row < from + count; ++row)
        copies_.push_back(WrappedLine{rowWidth_ ? rowWidth_(row) : 0, false});
}

// Keeps the copies of the newest rows alone.
void WindowView::keepNewestCopies(int rows) {
    auto from = copies_.end();
    for (int kept = 0; from != copies_.begin() && kept < rows;) {
        --from;
        if (!from->wrapped) ++kept;
    }
    // The rest of a row whose copy begins further up stays with it.
    while (from != copies_.begin() && std::prev(from)->wrapped) --from;
    copies_.erase(copies_.begin(), from);
}

}  // namespace platform::linux_host
