// The display memory: a grid of W x H cells, the cursor and its shape. This is
// the screen as the program sees it; a terminal, when there is one, is only a
// view of it. Rows and columns count from 1. The grid keeps a changed flag per
// row for its view, and tells an observer before a region scrolls, so that the
// view can let the terminal scroll the same rows itself.
#pragma once

#include <string>
#include <vector>

#include "platform/cell.h"

namespace platform {

class DisplayMemory;

// Told about scrolls before they happen in the grid (the terminal renderer).
class DisplayObserver {
public:
    virtual ~DisplayObserver() = default;
    // Rows top to bottom are about to move up by one row. The observer brings
    // them up to date and scrolls its copy itself, so that afterwards only the
    // new blank row at the bottom counts as changed.
    virtual void beforeScroll(const DisplayMemory& memory, int top, int bottom) = 0;
};

class DisplayMemory {
public:
    DisplayMemory(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    Cell cell(int row, int column) const;
    // The width cells of one row, left to right (for the view, which compares whole rows).
    const Cell* rowCells(int row) const { return &cells_[static_cast<std::size_t>((row - 1) * width_)]; }
    void setCell(int row, int column, Cell cell);
    // Fills columns from to to (inclusive) of one row with one cell.
    void fillRow(int row, int fromColumn, int toColumn, Cell cell);
    // Moves rows top+1..bottom up to top..bottom-1 and blanks row bottom.
    void scrollUp(int top, int bottom, std::uint8_t attribute);

    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    // The column may be width + 1 (past the end); the view shows it on the last column.
    void setCursor(int row, int column);
    CursorShape cursorShape() const { return cursorShape_; }
    void setCursorShape(CursorShape shape) { cursorShape_ = shape; }

    // The characters of one row, for tests and diagnostics.
    std::string rowText(int row) const;

    bool rowChanged(int row) const { return changed_[static_cast<std::size_t>(row - 1)]; }
    void clearChanged();
    void markAllChanged();

    void setObserver(DisplayObserver* observer) { observer_ = observer; }

private:
    int index(int row, int column) const;

    int width_;
    int height_;
    std::vector<Cell> cells_;
    std::vector<bool> changed_;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    CursorShape cursorShape_ = CursorShape::Hidden;
    DisplayObserver* observer_ = nullptr;
};

}  // namespace platform
