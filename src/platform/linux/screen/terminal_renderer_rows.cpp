// The renderer's general path: the changed rows brought up to date, each as
// the span of cells that differ from the shadow, and the cursor taken to a
// cell by the cheapest way.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/cell_words.h"
#include "platform/linux/screen/cell_looks.h"
#include "platform/linux/screen/escape_sequences.h"
#include "platform/linux/screen/row_comparison.h"
#include "platform/linux/screen/terminal_renderer.h"

namespace platform::linux_host {

namespace {

// Rows are copied as bytes.
static_assert(std::has_unique_object_representations_v<Cell>);

// Erasing to the end of the line pays for itself from this many cells on.
constexpr int kEraseWorth = 4;

}  // namespace

// Brings the changed rows of top..bottom up to date. A row whose look is not
// known is always among them: the whole screen drawn again marks every row
// changed, and so does the display memory for the row a scroll blanks, unless
// the shadow holds that row's blank cells already. Every other row's shadow
// holds the cells of the display memory as they were when its changes were
// last cleared.
void TerminalRenderer::syncRows(int top, int bottom) {
    for (int row = memory_.firstChangedRow(top, bottom); row != 0;
         row = row < bottom ? memory_.firstChangedRow(row + 1, bottom) : 0)
        syncRow(row);
}

void TerminalRenderer::syncRow(int row) {
    const int w = view_.shownColumns();
    const Cell* cells = memory_.rowCells(row);
    ShadowRow& shown = shadowRow(row);
    Cell* shadow = shown.cells.data();
    const bool known = shown.known;
    // The span of cells that differ from what was sent (all of an unknown row),
    // found among the columns that may have changed.
    int first = 1;
    int last = w;
    if (known) {
        DisplayMemory::ChangedColumns changed = memory_.changedColumns(row);
        changed.to = std::min(changed.to, w);  // the columns in view
        if (changed.from > changed.to) return;
        if (fastPaths_ && shown.blank() && !(changed.to == w && lastCellScrolls(row)) &&
            sendTextOverBlank(row, cells, shadow, changed.from, changed.to)) {
            shown.storedFrom = changed.from;
            shown.storedTo = changed.to;
            shown.sentTo(changed.to);
            flushIfLarge();
            return;
        }
        if (shown.blankPending) storePendingBlank(shown);
        const int count = changed.to - changed.from + 1;
        const Cell* const from = cells + (changed.from - 1);
        const int sameStart = sameFromStart(from, shadow + (changed.from - 1), count);
        if (sameStart == count) return;
        first = changed.from + sameStart;
        last = changed.to - sameFromEnd(from, shadow + (changed.from - 1), count);
    } else {
        shown.blankPending = false;  // every cell is sent and stored
    }
    const int erase = eraseColumn(cells, first, last);
    int drawnTo = erase > 0 ? erase - 1 : last;
    // The last cell of a row where sending it would scroll goes its own way.
    const bool lastCellApart = drawnTo == w && lastCellScrolls(row);
    if (lastCellApart) --drawnTo;
    int sentTo = 0;
    for (int column = first; column <= drawnTo; ++column) {
        const Cell cell = cells[column - 1];
        if (known && sameLook(cell, shadow[column - 1])) continue;
        if (cursorShown_ != Known::No) beginDrawing();
        reachColumn(row, cells, column);
        if ((cell.attribute & 0x7F) != attribute_) setLookOf(cell);
        if (!fastPaths_)
            putCell(cell);
        else if (known)
            column = putRun<true>(cells, shadow, column, drawnTo);
        else
            column = putRun<false>(cells, nullptr, column, drawnTo);
        sentTo = column;
    }
    shown.sentTo(sentTo);
    // A cell owed already is sent whatever the shadow holds for it.
    const bool lastCellWanted =
        lastCellApart && (shown.lastCellOwed || !(known && sameLook(cells[w - 1], shadow[w - 1])));
    const bool lastCellOwed = lastCellWanted && !sendLastCellApart(row, cells);
    if (lastCellWanted && !lastCellOwed) shown.sentTo(w);
    if (last == w) shown.lastCellOwed = lastCellOwed;
    if (erase > 0) {
        beginDrawing();
        moveTo(row, erase);
        setLookOf(cells[erase - 1]);
        out_ += escape::kEraseLineRight;
        if (erase == 1) shown.width = 0;  // the row blank again
    }
    // Outside the span the shadow holds the cells already; an owed last cell
    // keeps what the terminal shows there.
    const int storedTo = lastCellOwed ? last - 1 : last;
    std::memcpy(static_cast<void*>(shadow + (first - 1)), cells + (first - 1),
                static_cast<std::size_t>(std::max(0, storedTo - first + 1)) * sizeof(Cell));
    // On a row whose look was not known, what the terminal shows in an owed
    // last cell is not known either: the shadow holds a cell unlike the one
    // owed there, so that the cell is sent once it can be.
    if (lastCellOwed && !known)
        shadow[w - 1] = Cell{static_cast<std::uint8_t>(cells[w - 1].character ^ 1), cells[w - 1].attribute};
    shown.known = true;
    flushIfLarge();
}

// Stores the blank the terminal left in the columns of a shadow row that do not hold it yet.
void TerminalRenderer::storePendingBlank(ShadowRow& row) {
    Cell* const cells = row.cells.data();
    const auto width = static_cast<int>(row.cells.size());
    if (row.storedFrom > row.storedTo) {
        cell_words::fill(cells, row.cells.size(), row.pendingBlank);
    } else {
        cell_words::fill(cells, static_cast<std::size_t>(row.storedFrom - 1), row.pendingBlank);
        cell_words::fill(cells + row.storedTo, static_cast<std::size_t>(width - row.storedTo), row.pendingBlank);
    }
    row.blankPending = false;
}

// Takes the cursor to a column of a row, for the cell there to be sent next:
// by letting the terminal wrap onto the row where it can, else as moveOver does.
void TerminalRenderer::reachColumn(int row, const Cell* cells, int column) {
    // The cell goes out next, in the colours in force, with nothing sent
    // before it that could end the terminal's wait for the wrap.
    if (column == 1 && wrapMovesDownTo(row) && inColoursInForce(cells[0]) &&
        (cursorColumn_ == width() + 1 || sendRestOfRow(row - 1))) {
        cursorRow_ = view_.windowRow(row);
        cursorColumn_ = 1;
        return;
    }
    moveOver(row, cells, column);
}

// Takes the cursor to a column of a row whose cells the terminal shows: by
// sending again the few cells between the cursor and the column where that
// is cheap, else by a cursor motion.
void TerminalRenderer::moveOver(int row, const Cell* cells, int column) {
    const int windowRow = view_.windowRow(row);
    if (cursorRow_ == windowRow && cursorColumn_ == column) return;
    if (cursorRow_ == windowRow && cursorColumn_ < column && gapRewritable(cells, column)) {
        while (cursorColumn_ < column) putCell(cells[cursorColumn_ - 1]);
        shadowRow(row).sentTo(column - 1);
    } else {
        moveTo(row, column);
    }
}

// Whether the cells between the cursor and a column on its row can be sent
// again in the colours in force, one byte each, instead of moving over them.
bool TerminalRenderer::gapRewritable(const Cell* cells, int toColumn) const {
    if (toColumn - cursorColumn_ > kRewriteGap || attribute_ < 0) return false;
    for (int column = cursorColumn_; column < toColumn; ++column) {
        const Cell cell = cells[column - 1];
        if (glyphs_.size(cell.character) != 1 || !inColoursInForce(cell)) return false;
    }
    return true;
}

// Whether a cell shows right in the colours in force (a blank needs only the background).
bool TerminalRenderer::inColoursInForce(Cell cell) const { return showsIn(cell, attribute_); }

// The column from which erasing to the end of the line draws the end of the
// span first..last of a row: where the span ends in enough blanks of one
// background that run on to the end of the row. 0 when it does not pay.
int TerminalRenderer::eraseColumn(const Cell* cells, int first, int last) const {
    if (!capabilities_.backColorErase || !isBlank(cells[last - 1].character)) return 0;
    const int background = backgroundOf(cells[last - 1].attribute);
    auto blankHere = [&](int column) {
        const Cell cell = cells[column - 1];
        return isBlank(cell.character) && backgroundOf(cell.attribute) == background;
    };
    for (int column = last + 1; column <= view_.shownColumns(); ++column)
        if (!blankHere(column)) return 0;
    int from = last;
    while (from > first && blankHere(from - 1)) --from;
    return last - from + 1 >= kEraseWorth ? from : 0;
}

}  // namespace platform::linux_host
