// The renderer at a row's last column: the terminal's wrap after it, where
// it can be relied on, and, on a terminal that moves on at once, the last
// cell of a bottom row sent without a scroll, or owed until it can be.
#include "platform/linux/screen/escape_sequences.h"
#include "platform/linux/screen/terminal_renderer.h"

namespace platform::linux_host {

// Whether the terminal's wrap after the last column of the cursor's row takes
// the next character to a row: the one below, where wrapping only moves down
// (never scrolls).
bool TerminalRenderer::wrapMovesDownTo(int row) const {
    return capabilities_.wrapsAfterLastColumn && cursorRow_ != 0 && view_.windowRow(row) == cursorRow_ + 1 &&
           lineFeedMoves();
}

// Whether sending the last cell of a row would scroll the terminal: one that
// moves on after its last column, on the bottom row of the scroll region or
// of the window, when the row's last cell in view is the window's last column.
bool TerminalRenderer::lastCellScrolls(int row) const {
    if (!capabilities_.movesOnAfterLastColumn || view_.shownColumns() != view_.window().columns) return false;
    const int windowRow = view_.windowRow(row);
    return regionBottom_ == 0 || windowRow == regionBottom_ || windowRow == view_.windowRows();
}

// The last cell of a row at the bottom, sent without the scroll: into the
// column before it, from where the cell of that column, inserted in front of
// it, pushes it into place. False, with nothing sent, where the terminal
// cannot insert: the cell is owed until its row is no longer at the bottom.
bool TerminalRenderer::sendLastCellApart(int row, const Cell* cells) {
    const int w = view_.shownColumns();
    if (capabilities_.insertCharacter.empty() || w < 2) return false;
    beginDrawing();
    moveTo(row, w - 1);
    setLookOf(cells[w - 1]);
    putCell(cells[w - 1]);
    moveTo(row, w - 1);
    out_ += capabilities_.insertCharacter.view();
    setLookOf(cells[w - 2]);
    putCell(cells[w - 2]);
    return true;
}

// Sends the last cell a row owes, now that the row (on a window row) is no
// longer at the bottom; the terminal then moves on to the next row.
void TerminalRenderer::payLastCell(int windowRow, const Cell* cells, ShadowRow& shown) {
    const int w = view_.shownColumns();
    beginDrawing();
    moveToWindowRow(windowRow, w);
    setLookOf(cells[w - 1]);
    putCell(cells[w - 1]);
    if (shown.blankPending) storePendingBlank(shown);
    shown.cells[static_cast<std::size_t>(w - 1)] = cells[w - 1];
    shown.lastCellOwed = false;
    shown.sentTo(w);
}

// The last cells owed by rows in view that are no longer at the bottom (the
// scroll region has changed since).
void TerminalRenderer::payOwedLastCells() {
    for (int row = view_.firstRow(); row <= view_.lastRow(); ++row) {
        ShadowRow& shown = shadowRow(row);
        if (shown.lastCellOwed && !lastCellScrolls(row))
            payLastCell(view_.windowRow(row), memory_.rowCells(row), shown);
    }
}

// After a character in the window's last column, a terminal that moves on
// at once has its cursor at column 1 of the next row.
void TerminalRenderer::followImmediateWrap() {
    if (capabilities_.movesOnAfterLastColumn && cursorColumn_ > view_.window().columns) {
        ++cursorRow_;
        cursorColumn_ = 1;
    }
}

// Sends again the cells from the cursor to the end of its row (a screen
// row), as the terminal shows them, when that is shorter than CR LF; the
// cursor then waits for the wrap. False, with nothing sent, when it is not.
bool TerminalRenderer::sendRestOfRow(int cursorRow) {
    const int rest = width() + 1 - cursorColumn_;
    if (rest >= static_cast<int>(escape::kNewLine.size()) || attribute_ < 0) return false;
    ShadowRow& shown = shadowRow(cursorRow);
    if (!shown.known) return false;
    for (int column = cursorColumn_; column <= width(); ++column) {
        const Cell cell = shown.cellAt(column);
        if (glyphs_.size(cell.character) != 1 || !inColoursInForce(cell)) return false;
    }
    while (cursorColumn_ <= width()) putCell(shown.cellAt(cursorColumn_));
    shown.sentTo(width());
    return true;
}

}  // namespace platform::linux_host
