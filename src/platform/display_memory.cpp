#include "platform/display_memory.h"

#include <algorithm>
#include <cassert>

namespace platform {

DisplayMemory::DisplayMemory(int width, int height)
    : width_(width), height_(height), cells_(static_cast<std::size_t>(width * height)),
      changed_(static_cast<std::size_t>(height), true) {}

int DisplayMemory::index(int row, int column) const {
    assert(row >= 1 && row <= height_ && column >= 1 && column <= width_);
    return (row - 1) * width_ + (column - 1);
}

Cell DisplayMemory::cell(int row, int column) const { return cells_[index(row, column)]; }

void DisplayMemory::setCell(int row, int column, Cell cell) {
    Cell& target = cells_[index(row, column)];
    if (target == cell) return;
    target = cell;
    changed_[row - 1] = true;
}

void DisplayMemory::fillRow(int row, int fromColumn, int toColumn, Cell cell) {
    for (int column = fromColumn; column <= toColumn; ++column) setCell(row, column, cell);
}

void DisplayMemory::scrollUp(int top, int bottom, std::uint8_t attribute) {
    assert(top >= 1 && bottom <= height_ && top <= bottom);
    if (observer_ != nullptr) observer_->beforeScroll(*this, top, bottom);
    auto first = cells_.begin() + index(top, 1);
    auto last = cells_.begin() + index(bottom, 1) + width_;
    std::move(first + width_, last, first);
    std::fill(last - width_, last, Cell{' ', attribute});
    // An observer has scrolled its own copy of the rows, which were up to date.
    for (int row = top; row <= bottom; ++row) changed_[row - 1] = observer_ == nullptr || row == bottom;
}

void DisplayMemory::setCursor(int row, int column) {
    assert(row >= 1 && row <= height_ && column >= 1 && column <= width_ + 1);
    cursorRow_ = row;
    cursorColumn_ = column;
}

std::string DisplayMemory::rowText(int row) const {
    std::string text;
    for (int column = 1; column <= width_; ++column) text += static_cast<char>(cell(row, column).character);
    return text;
}

void DisplayMemory::clearChanged() { std::fill(changed_.begin(), changed_.end(), false); }

void DisplayMemory::markAllChanged() { std::fill(changed_.begin(), changed_.end(), true); }

}  // namespace platform
