#include "platform/web/screen/page_screen.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

namespace platform::web_host {

namespace {

// The page's side: row (1 to H) of width cells of two bytes (character, attribute).
EM_JS(void, pageDrawRow, (int row, const void* cells, int width),
      { Module.page.screen.drawRow(row, HEAPU8.subarray(cells, cells + 2 * width)); });
EM_JS(void, pageAddHistory, (const void* cells, int rows, int width),
      { Module.page.screen.addHistory(HEAPU8.subarray(cells, cells + 2 * width * rows), rows); });
EM_JS(void, pageShowCursor, (int row, int column, int shape), { Module.page.screen.showCursor(row, column, shape); });
EM_JS(void, pageBell, (), { Module.page.screen.bell(); });

constexpr int shapeNumber(CursorShape shape) {
    switch (shape) {
        case CursorShape::Underline:
            return 1;
        case CursorShape::Block:
            return 2;
        case CursorShape::Hidden:
            break;
    }
    return 0;
}

}  // namespace

PageScreen::PageScreen(DisplayMemory& display)
    : display_(display),
      shown_(static_cast<std::size_t>(display.width() * display.height())),
      history_(static_cast<std::size_t>(display.width() * kHistoryRows)) {
    display_.setObserver(this);
}

PageScreen::~PageScreen() { display_.setObserver(nullptr); }

void PageScreen::present() {
    sendHistory();
    const int width = display_.width();
    const auto rowSize = static_cast<std::size_t>(width);
    // Each row is compared with what the page shows, which is cheap at this
    // size and needs no bookkeeping across scrolls.
    for (int row = 1; row <= display_.height(); ++row) {
        const Cell* cells = display_.rowCells(row);
        Cell* shown = shown_.data() + static_cast<std::size_t>(row - 1) * rowSize;
        if (everShown_ && std::equal(cells, cells + rowSize, shown)) continue;
        std::copy(cells, cells + rowSize, shown);
        pageDrawRow(row, cells, width);
    }
    everShown_ = true;
    display_.clearChanged();
    const int column = std::min(display_.cursorColumn(), width);
    pageShowCursor(display_.cursorRow(), column, shapeNumber(display_.cursorShape()));
}

void PageScreen::bell() { pageBell(); }

bool PageScreen::beforeScroll(const DisplayMemory& memory, int top, int, Cell) {
    // Only a scroll of the whole screen's top row moves a row into the
    // history; a region below the top keeps its rows, as in a terminal.
    if (top != 1) return false;
    const auto rowSize = static_cast<std::size_t>(memory.width());
    const std::size_t slot = (historyFirst_ + historyCount_) % kHistoryRows;
    const Cell* topRow = memory.rowCells(1);
    std::copy(topRow, topRow + rowSize, history_.data() + slot * rowSize);
    if (historyCount_ < kHistoryRows) {
        ++historyCount_;
    } else {
        historyFirst_ = (historyFirst_ + 1) % kHistoryRows;
    }
    return false;
}

void PageScreen::sendHistory() {
    const int width = display_.width();
    const auto rowSize = static_cast<std::size_t>(width);
    while (historyCount_ > 0) {
        // The ring's rows up to its end, then those from its start.
        const std::size_t run = std::min(historyCount_, kHistoryRows - historyFirst_);
        pageAddHistory(history_.data() + historyFirst_ * rowSize, static_cast<int>(run), width);
        historyFirst_ = (historyFirst_ + run) % kHistoryRows;
        historyCount_ -= run;
    }
    historyFirst_ = 0;
}

}  // namespace platform::web_host
