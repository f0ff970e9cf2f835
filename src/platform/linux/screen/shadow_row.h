// What the terminal shows on one row, as the renderer last left it: the cells
// last sent, unless the terminal blanked the row itself in a colour that
// cannot be known. A row the terminal blanked (erasing or scrolling it) keeps
// that blank pending rather than filling every cell, since most such rows
// get a line of text at once and are never compared cell by cell.
#pragma once

#include <vector>

#include "platform/cell.h"

namespace platform::linux_host {

struct ShadowRow {
    std::vector<Cell> cells;
    bool known = false;
    // The blank the terminal left in the row, stored in the cells only when
    // they are compared: until then only columns storedFrom..storedTo hold
    // what they show, and every other column holds that blank.
    bool blankPending = false;
    Cell pendingBlank{};
    int storedFrom = 1;
    int storedTo = 0;
    // The last cell is not sent yet: the row was at the bottom, where sending
    // it would have scrolled (a terminal that moves on after its last column).
    bool lastCellOwed = false;
    // The last column sent since the terminal blanked the row (erasing it
    // from column 1 or scrolling it in), 0 for none: how wide a terminal
    // that rewraps its lines takes the row to be.
    int width = 0;

    // Every cell a blank, as the terminal left the row.
    bool blank() const { return blankPending && storedFrom > storedTo; }
    // What the terminal shows in a column (1 to the width).
    Cell cellAt(int column) const {
        if (blankPending && (column < storedFrom || column > storedTo)) return pendingBlank;
        return cells[static_cast<std::size_t>(column - 1)];
    }
    void leaveBlank(Cell cell) {
        blankPending = true;
        pendingBlank = cell;
        storedFrom = 1;
        storedTo = 0;
        lastCellOwed = false;
        width = 0;
    }
    void sentTo(int column) {
        if (column > width) width = column;
    }
};

}  // namespace platform::linux_host
