#include "platform/windows/screen/console_screen.h"

#include <algorithm>
#include <mutex>

#include "platform/windows/process/control_events.h"

namespace platform::windows_host {

namespace {

// The console's cursor sizes, in percent of the cell: its own underline,
// and the lower half of the cell.
constexpr DWORD kUnderlineSize = 25;
constexpr DWORD kHalfBlockSize = 50;

}  // namespace

ConsoleScreen::ConsoleScreen(DisplayMemory& display, HANDLE buffer)
    : display_(display),
      buffer_(buffer),
      shown_(static_cast<std::size_t>(display.width() * display.height())),
      outgoing_(static_cast<std::size_t>(display.width() * display.height())),
      unseen_(static_cast<std::size_t>(display.height()), 1) {
    display_.setObserver(this);
}

ConsoleScreen::~ConsoleScreen() { display_.setObserver(nullptr); }

void ConsoleScreen::present() {
    const std::lock_guard<std::mutex> held(consoleLock());
    const int width = display_.width();
    const auto rowSize = static_cast<std::size_t>(width);
    int runStart = 0;  // the first row of a run of rows to write, 0 when none
    for (int row = 1; row <= display_.height(); ++row) {
        const Cell* cells = display_.rowCells(row);
        Cell* shown = shown_.data() + static_cast<std::size_t>(row - 1) * rowSize;
        const bool same = everShown_ && std::equal(cells, cells + rowSize, shown);
        if (!same) {
            std::copy(cells, cells + rowSize, shown);
            if (runStart == 0) runStart = row;
        }
        if (same && runStart != 0) {
            writeRows(runStart, row - 1);
            runStart = 0;
        }
    }
    if (runStart != 0) writeRows(runStart, display_.height());
    everShown_ = true;
    display_.clearChanged();
    std::fill(unseen_.begin(), unseen_.end(), 0);
    showCursor();
}

void ConsoleScreen::writeRows(int first, int last) {
    const int width = display_.width();
    for (int row = first; row <= last; ++row)
        cells_.convert(shown_.data() + static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width), width,
                       outgoing_.data() + static_cast<std::size_t>(row - first) * static_cast<std::size_t>(width));
    SMALL_RECT region{0, static_cast<SHORT>(first - 1), static_cast<SHORT>(width - 1), static_cast<SHORT>(last - 1)};
    ::WriteConsoleOutputW(buffer_, outgoing_.data(),
                          COORD{static_cast<SHORT>(width), static_cast<SHORT>(last - first + 1)}, COORD{0, 0}, &region);
}

void ConsoleScreen::showCursor() {
    const CursorShape shape = display_.cursorShape();
    // The past-the-end column shows on the last one.
    const int row = display_.cursorRow();
    const int column = std::min(display_.cursorColumn(), display_.width());
    if (shape != CursorShape::Hidden && (row != cursorRow_ || column != cursorColumn_)) {
        ::SetConsoleCursorPosition(buffer_, COORD{static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1)});
        cursorRow_ = row;
        cursorColumn_ = column;
    }
    if (shape == cursorShape_) return;
    cursorShape_ = shape;
    const CONSOLE_CURSOR_INFO look{shape == CursorShape::Block ? kHalfBlockSize : kUnderlineSize,
                                   shape == CursorShape::Hidden ? FALSE : TRUE};
    ::SetConsoleCursorInfo(buffer_, &look);
}

void ConsoleScreen::bell() {
    const std::lock_guard<std::mutex> held(consoleLock());
    DWORD written = 0;
    ::WriteConsoleW(buffer_, L"\a", 1, &written, nullptr);
}

bool ConsoleScreen::beforeScroll(const DisplayMemory& memory, int top, int bottom, Cell) {
    // The rows' changes since the last present, before the scroll moves the rows.
    for (int row = memory.firstChangedRow(top, bottom); row != 0 && row <= bottom;
         row = row < bottom ? memory.firstChangedRow(row + 1, bottom) : 0)
        unseen_[static_cast<std::size_t>(row - 1)] = 1;
    if (unseen_[static_cast<std::size_t>(top - 1)] != 0) present();
    // The rows move up in the memory; the buffer's rows stay where they are
    // until the next present writes what differs.
    std::copy(unseen_.begin() + top, unseen_.begin() + bottom, unseen_.begin() + (top - 1));
    unseen_[static_cast<std::size_t>(bottom - 1)] = 1;
    return false;
}

}  // namespace platform::windows_host
