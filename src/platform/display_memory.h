// The display memory: a grid of W x H cells, the cursor and its shape. This is
// the screen as the program sees it; a terminal, when there is one, is only a
// view of it. Rows and columns count from 1. The grid keeps, for its view, a
// changed flag per row and the columns of the row that may have changed, and
// tells an observer before a region scrolls, so that the view can let the
// terminal scroll the same rows itself.
//
// Each row's cells lie together, but the rows are not kept in screen order: a
// table gives where each screen row starts, so a scroll turns the table round
// and blanks one row instead of moving every cell of the region.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cell.h"

namespace platform {

class DisplayMemory;

// Told about scrolls before they happen in the grid (the terminal renderer).
class DisplayObserver {
public:
    virtual ~DisplayObserver() = default;
    // Rows top to bottom are about to move up by one row, and row bottom to be
    // blanked with the blank cell. The observer brings them up to date and
    // scrolls its copy itself, so that afterwards at most the new blank row
    // counts as changed. Returns whether its copy of that row holds the blank
    // cells already, so that the row does not count as changed either.
    virtual bool beforeScroll(const DisplayMemory& memory, int top, int bottom, Cell blank) = 0;
};

class DisplayMemory {
public:
    DisplayMemory(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    Cell cell(int row, int column) const { return rowCells(row)[checkedColumn(column) - 1]; }
    // The width cells of one row, left to right (for the view, which compares whole rows).
    const Cell* rowCells(int row) const { return cells_.data() + rowStart_[checkedRow(row) - 1]; }
    // Stores one cell; the row counts as changed when the cell does.
    void setCell(int row, int column, Cell cell) {
        Cell& target = rowCellsToChange(row)[checkedColumn(column) - 1];
        if (target == cell) return;
        target = cell;
        noteChange(row, column, column);
    }
    // Stores characters in one attribute from a column of a row on, as setCell
    // one after another would; they must fit in what is left of the row.
    void putCharacters(int row, int column, std::string_view characters, std::uint8_t attribute);
    // Fills columns from to to (inclusive) of one row with one cell.
    void fillRow(int row, int fromColumn, int toColumn, Cell cell);
    // Moves rows top+1..bottom up to top..bottom-1 and blanks row bottom.
    void scrollUp(int top, int bottom, std::uint8_t attribute);

    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    // The column may be width + 1 (past the end); the view shows it on the last column.
    void setCursor(int row, int column) {
        assert(row >= 1 && row <= height_ && column >= 1 && column <= width_ + 1);
        cursorRow_ = row;
        cursorColumn_ = column;
    }
    CursorShape cursorShape() const { return cursorShape_; }
    void setCursorShape(CursorShape shape) { cursorShape_ = shape; }

    // The characters of one row, for tests and diagnostics.
    std::string rowText(int row) const;

    bool rowChanged(int row) const { return changed_[static_cast<std::size_t>(checkedRow(row) - 1)] != 0; }
    // The columns of a row that may have changed: from..to, none when from > to.
    // Outside them the row holds the cells it held when changes were last cleared.
    struct ChangedColumns {
        int from;
        int to;
    };
    ChangedColumns changedColumns(int row) const {
        const auto index = static_cast<std::size_t>(checkedRow(row) - 1);
        switch (changed_[index]) {
            case kUnchanged:
                return {1, 0};
            case kWholeRowChanged:
                return {1, width_};
            default:
                return changedColumns_[index];
        }
    }
    // The first changed row from from to to, or 0 when none of them changed.
    int firstChangedRow(int from, int to) const;
    void clearChanged();
    void markAllChanged();
    // Marks rows from to to (inclusive) as wholly changed, for a view that
    // has to draw them again (they have come into a window's view).
    void markRowsChanged(int from, int to);

    void setObserver(DisplayObserver* observer) { observer_ = observer; }

private:
    int checkedRow(int row) const {
        assert(row >= 1 && row <= height_);
        return row;
    }
    int checkedColumn(int column) const {
        assert(column >= 1 && column <= width_);
        return column;
    }
    Cell* rowCellsToChange(int row) { return cells_.data() + rowStart_[checkedRow(row) - 1]; }
    // Notes that columns from..to of a row may have changed.
    void noteChange(int row, int from, int to) {
        const auto index = static_cast<std::size_t>(row - 1);
        ChangedColumns& columns = changedColumns_[index];
        if (changed_[index] == kUnchanged) {
            changed_[index] = kColumnsChanged;
            columns = {from, to};
        } else if (changed_[index] == kColumnsChanged) {
            columns.from = std::min(columns.from, from);
            columns.to = std::max(columns.to, to);
        }
    }
    // What a row's changed flag says.
    static constexpr unsigned char kUnchanged = 0;
    static constexpr unsigned char kWholeRowChanged = 1;
    static constexpr unsigned char kColumnsChanged = 2;  // those in changedColumns_

    int width_;
    int height_;
    std::vector<Cell> cells_;
    std::vector<std::uint32_t> rowStart_;         // where each screen row's cells begin in cells_
    std::vector<unsigned char> changed_;          // per screen row
    std::vector<ChangedColumns> changedColumns_;  // per screen row, where its flag says so
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    CursorShape cursorShape_ = CursorShape::Hidden;
    DisplayObserver* observer_ = nullptr;
};

}  // namespace platform
