#include "platform/linux/screen/terminal_renderer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/cell_words.h"
#include "platform/linux/screen/cell_looks.h"
#include "platform/linux/screen/escape_sequences.h"
#include "platform/linux/screen/row_comparison.h"

namespace platform::linux_host {

namespace {

// Rows are copied as bytes.
static_assert(std::has_unique_object_representations_v<Cell>);

// A long run of output goes out in pieces of this size, so that the terminal
// draws one while the next is prepared.
constexpr std::size_t kFlushThreshold = 8 * 1024;
// Erasing to the end of the line pays for itself from this many cells on.
constexpr int kEraseWorth = 4;

}  // namespace

TerminalRenderer::TerminalRenderer(DisplayMemory& memory, TerminalCapabilities capabilities, ByteSink sink)
    : memory_(memory),
      capabilities_(capabilities),
      sink_(std::move(sink)),
      glyphs_(capabilities.utf8),
      colors_(capabilities.trueColor),
      shadowRows_(static_cast<std::size_t>(memory.height()),
                  ShadowRow{std::vector<Cell>(static_cast<std::size_t>(memory.width())), false}),
      view_(memory.width(), memory.height()) {
    for (std::size_t row = 0; row < shadowRows_.size(); ++row) shadow_.push_back(static_cast<std::uint16_t>(row));
}

void TerminalRenderer::present() {
    if (redrawCheck_ && redrawCheck_()) {
        redrawAll();
        // The terminal may have another width now, with its last column
        // elsewhere than the screen's: its wrap is not relied on any more.
        capabilities_.wrapsAfterLastColumn = false;
    }
    if (wholeScreenWanted_) drawWholeScreen();
    bringIntoView(memory_.cursorRow());
    if (rowsInViewStale_) forgetRowsInView();
    syncRows(view_.firstRow(), view_.lastRow());
    if (capabilities_.movesOnAfterLastColumn) payOwedLastCells();
    memory_.clearChanged();
    placeCursor();
    flush();
}

void TerminalRenderer::bell() { out_ += escape::kBell; }

bool TerminalRenderer::beforeScroll(const DisplayMemory&, int top, int bottom, Cell blank) {
    // A long run of scrolls (a listing) has no wait for a key: a resize is
    // looked for at every scroll, so that rows drawn for the old window do
    // not wrap in the new one.
    if (redrawWanted_ && redrawWanted_() && redrawCheck_ && redrawCheck_()) {
        redrawAll();
        capabilities_.wrapsAfterLastColumn = false;  // as at a present
    }
    if (wholeScreenWanted_) drawWholeScreen();
    bringIntoView(bottom);
    if (rowsInViewStale_) forgetRowsInView();
    const bool fromAbove = top < view_.firstRow();
    // The window rows that scroll. Rows above the view scroll too, from the
    // window's top row, which goes up into the scrollback as the row it moves
    // to would. So does the screen's first row under lines that are not the
    // program's: the line leaving the screen joins them, and the oldest of
    // them goes up into the scrollback (a terminal keeps only the lines that
    // leave its top row).
    const int windowTop = fromAbove || top == 1 ? 1 : view_.windowRow(top);
    const int windowBottom = view_.windowRow(bottom);
    if (windowTop >= windowBottom) {
        // No region of two rows or more in view: the rows are drawn again instead.
        rowsInViewStale_ = true;
        return false;
    }
    syncRows(std::max(top, view_.firstRow()), bottom);
    beginDrawing();
    if (regionTop_ != windowTop || regionBottom_ != windowBottom) {
        escape::scrollRegion(out_, windowTop, windowBottom, view_.windowRows());
        regionTop_ = windowTop;
        regionBottom_ = windowBottom;
        cursorRow_ = cursorColumn_ = 0;  // setting the region sends the cursor home
    }
    // A terminal that erases in the current background must erase in a known one.
    if (attribute_ < 0) setAttribute(kWhiteOnBlack);
    moveTo(bottom, 1);
    out_ += escape::kLineFeed;

    std::uint16_t* const rows = shadow_.data() + (top - 1);
    const std::uint16_t topRow = rows[0];
    std::memmove(rows, rows + 1, static_cast<std::size_t>(bottom - top) * sizeof *rows);
    rows[bottom - top] = topRow;
    // The row that was at the bottom is not any more: a last cell it owes can go now.
    if (bottom > top && shadowRow(bottom - 1).lastCellOwed)
        payLastCell(windowBottom - 1, memory_.rowCells(bottom), shadowRow(bottom - 1));
    if (fromAbove) {
        // The row that was first in view has moved up out of it.
        view_.scrolledFromAbove();
        forgetRows(view_.firstRow() - 1, view_.firstRow() - 1);
    }
    // The new line is blank in the background in force, or, on a terminal
    // without back colour erase, in its default colour, which may not be black.
    // When it looks like the display memory's new blank row, the shadow takes
    // that row's cells, and the row need not be compared again.
    const bool blankShown = capabilities_.backColorErase && inColoursInForce(blank);
    ShadowRow& newRow = shadowRow(bottom);
    newRow.known = capabilities_.backColorErase;
    newRow.leaveBlank(blankShown ? blank : Cell{' ', static_cast<std::uint8_t>(attribute_)});
    flushIfLarge();
    return blankShown;
}

void TerminalRenderer::redrawAll() {
    wholeScreenWanted_ = true;
    if (cursorRow_ != 0) cursorRowAtRedraw_ = cursorRow_;
    cursorRow_ = cursorColumn_ = 0;
    attribute_ = -1;
    regionTop_ = regionBottom_ = 0;
    cursorShown_ = Known::Unknown;
    cursorShape_ = CursorShape::Hidden;
    cursorColorInForce_ = false;
}

void TerminalRenderer::finish() {
    present();
    // The whole window as scroll region (the cursor goes home), the
    // terminal's own colours, then the cursor back where the output left it,
    // with the terminal's own style and colour where the program changed
    // them, shown. The style comes back by the terminfo entry's own reset
    // where it has one: DECSCUSR 0 is a blinking block to xterm and rxvt,
    // whatever the cursor was before.
    out_ += escape::kWholeScrollRegion;
    out_ += escape::kDefaultRendition;
    escape::cursorPosition(out_, view_.windowRow(memory_.cursorRow()),
                           std::min(memory_.cursorColumn(), view_.shownColumns()));
    if (cursorStyleChanged_)
        out_ += capabilities_.cursorStyleReset.empty() ? escape::kDefaultCursor : capabilities_.cursorStyleReset.view();
    if (cursorColorChanged_) out_ += capabilities_.cursorColorReset.view();
    out_ += escape::kShowCursor;
    flush();
    redrawAll();
}

void TerminalRenderer::drawWholeScreen() {
    wholeScreenWanted_ = false;
    const WindowSize window = windowSizeQuery_ ? windowSizeQuery_() : WindowSize{};
    beginDrawing();
    setAttribute(kWhiteOnBlack);
    if (!drawnOnce_) {
        // The first frame: the whole window scrolled up into the scrollback
        // (line feeds at its bottom row, the whole window as scroll region),
        // so that what it showed is kept there, not erased, and the window
        // is blank, in black where the terminal erases in the current
        // background. The scrollback then holds at least a window's height
        // of lines, which is what a taller window pulls back in above.
        drawnOnce_ = true;
        view_.begin(window);
        pushRowsUp(view_.windowRows());
        moveToWindowRow(1, 1);  // the screen is drawn from its top
        for (ShadowRow& shown : shadowRows_) {
            shown.known = capabilities_.backColorErase;
            shown.leaveBlank(Cell{' ', kWhiteOnBlack});
        }
        // Every row is compared with the erased screen at its next sync.
        memory_.markAllChanged();
        return;
    }
    // Drawn again: nothing is erased, so that no line the window or its
    // scrollback holds is lost; lines above the screen that are not the
    // program's go up into the scrollback only where the screen needs their
    // room. Then every row in view is drawn whole.
    if (window.known() && !(window == view_.window())) {
        const int cursorRow = cursorRowAtRedraw_ != 0 ? cursorRowAtRedraw_ : view_.windowRow(memory_.cursorRow());
        view_.resized(window, cursorRow);
    }
    pushRowsUp(view_.rowsToPushForRoom());
    if (regionTop_ != 1 || regionBottom_ != view_.windowRows()) {
        out_ += escape::kWholeScrollRegion;
        regionTop_ = 1;
        regionBottom_ = view_.windowRows();
        cursorRow_ = cursorColumn_ = 1;  // setting the region sends the cursor home
    }
    cursorRowAtRedraw_ = 0;
    // Each row in view erased (EL), in black where erasing takes the
    // background; it also drops what the terminal kept about the row's old
    // text (tmux marks a row it split at a narrower width as continued on
    // the next, and would join them again when widened).
    forgetRows(1, height());
    for (int row = view_.firstRow(); row <= view_.lastRow(); ++row) {
        moveTo(row, 1);
        out_ += escape::kEraseLineRight;
        ShadowRow& shown = shadowRow(row);
        shown.known = capabilities_.backColorErase;
        shown.leaveBlank(Cell{' ', kWhiteOnBlack});
    }
    memory_.markAllChanged();
    rowsInViewStale_ = false;
}

// Moves the view to show a row of the screen. Upwards the rows in view are
// drawn again; downwards the window scrolls, as a terminal's own output
// would scroll it, so that the rows leaving the view reach the scrollback
// with what they hold (they are brought up to date first).
void TerminalRenderer::bringIntoView(int row) {
    if (row < view_.firstRow()) {
        view_.showFrom(row);
        forgetRowsInView();
        return;
    }
    while (row > view_.lastRow() && view_.shownRows() > 0) {
        syncRows(view_.firstRow(), view_.lastRow());
        const int firstBefore = view_.firstRow();
        const int lastBefore = view_.lastRow();
        const int count = std::min(row - lastBefore, view_.shownRows());
        pushRowsUp(count);
        view_.pushedUp(count);
        forgetRows(firstBefore, view_.firstRow() - 1);
        forgetRows(lastBefore + 1, view_.lastRow());
        memory_.markRowsChanged(lastBefore + 1, view_.lastRow());
    }
}

// Line feeds at the window's bottom row, with the whole window as scroll
// region: the rows at its top go up into the scrollback.
void TerminalRenderer::pushRowsUp(int count) {
    if (count <= 0) return;
    beginDrawing();
    if (regionTop_ != 1 || regionBottom_ != view_.windowRows()) {
        out_ += escape::kWholeScrollRegion;
        regionTop_ = 1;
        regionBottom_ = view_.windowRows();
        cursorRow_ = cursorColumn_ = 0;
    }
    // The rows that come in are erased in black where erasing takes the background.
    if (attribute_ < 0) setAttribute(kWhiteOnBlack);
    moveToWindowRow(view_.windowRows(), 1);
    for (int line = 0; line < count; ++line) out_ += escape::kLineFeed;
}

// The rows from to to (screen rows) are not known to show anything: drawn whole when next synced.
void TerminalRenderer::forgetRows(int from, int to) {
    for (int row = std::max(from, 1); row <= std::min(to, height()); ++row) {
        ShadowRow& shown = shadowRow(row);
        shown.known = false;
        shown.blankPending = false;
    }
}

void TerminalRenderer::forgetRowsInView() {
    rowsInViewStale_ = false;
    if (view_.shownRows() == 0) return;
    forgetRows(view_.firstRow(), view_.lastRow());
    memory_.markRowsChanged(view_.firstRow(), view_.lastRow());
}

// The first change of the cursor's look is told, so that a put-back after a signal resets it too.
void TerminalRenderer::noteCursorLookChanged() {
    if (!cursorStyleChanged_ && !cursorColorChanged_ && cursorLookNotice_) cursorLookNotice_();
}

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
    }
    // A cell owed already is sent whatever the shadow holds for it.
    const bool lastCellOwed = lastCellApart &&
                              (shown.lastCellOwed || !(known && sameLook(cells[w - 1], shadow[w - 1]))) &&
                              !sendLastCellApart(row, cells);
    if (last == w) shown.lastCellOwed = lastCellOwed;
    if (erase > 0) {
        beginDrawing();
        moveTo(row, erase);
        setLookOf(cells[erase - 1]);
        out_ += escape::kEraseLineRight;
    }
    // Outside the span the shadow holds the cells already; an owed last cell
    // keeps what the terminal shows there.
    const int storedTo = lastCellOwed ? last - 1 : last;
    std::memcpy(static_cast<void*>(shadow + (first - 1)), cells + (first - 1),
                static_cast<std::size_t>(std::max(0, storedTo - first + 1)) * sizeof(Cell));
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
    const ShadowRow& shown = shadowRow(cursorRow);
    if (!shown.known) return false;
    for (int column = cursorColumn_; column <= width(); ++column) {
        const Cell cell = shown.cellAt(column);
        if (glyphs_.size(cell.character) != 1 || !inColoursInForce(cell)) return false;
    }
    while (cursorColumn_ <= width()) putCell(shown.cellAt(cursorColumn_));
    return true;
}

// Takes the cursor to a column of a row whose cells the terminal shows: by
// sending again the few cells between the cursor and the column where that
// is cheap, else by a cursor motion.
void TerminalRenderer::moveOver(int row, const Cell* cells, int column) {
    const int windowRow = view_.windowRow(row);
    if (cursorRow_ == windowRow && cursorColumn_ == column) return;
    if (cursorRow_ == windowRow && cursorColumn_ < column && gapRewritable(cells, column)) {
        while (cursorColumn_ < column) putCell(cells[cursorColumn_ - 1]);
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

void TerminalRenderer::placeCursor() {
    const CursorShape shape = memory_.cursorShape();
    if (shape == CursorShape::Hidden) {
        if (cursorShown_ != Known::No) {
            out_ += escape::kHideCursor;
            cursorShown_ = Known::No;
        }
        return;
    }
    // The cells on the way are shown already: a few of them sent again are
    // often shorter than a motion over them.
    const int row = memory_.cursorRow();
    moveOver(row, memory_.rowCells(row), std::min(memory_.cursorColumn(), view_.shownColumns()));
    if (cursorShape_ != shape) {
        noteCursorLookChanged();
        out_ += shape == CursorShape::Underline ? escape::kUnderlineCursor : escape::kBlockCursor;
        cursorShape_ = shape;
        cursorStyleChanged_ = true;
    }
    if (!cursorColorInForce_ && !capabilities_.cursorColorSet.empty()) {
        // The cursor in the program's own colour, where the terminal can
        // put its own back at the end: a terminal draws the cursor in its
        // default foreground, black on black on a light theme.
        noteCursorLookChanged();
        out_ += capabilities_.cursorColorSet.view();
        cursorColorInForce_ = cursorColorChanged_ = true;
    }
    if (cursorShown_ != Known::Yes) {
        out_ += escape::kShowCursor;
        cursorShown_ = Known::Yes;
    }
}

// Hides the cursor before anything is drawn, so that it does not run over the screen.
void TerminalRenderer::beginDrawing() {
    if (cursorShown_ == Known::No) return;
    out_ += escape::kHideCursor;
    cursorShown_ = Known::No;
}

void TerminalRenderer::moveTo(int row, int column) { moveToWindowRow(view_.windowRow(row), column); }

void TerminalRenderer::moveToWindowRow(int windowRow, int column) {
    if (cursorRow_ == windowRow && cursorColumn_ == column) return;
    out_ += cursorMotion(CursorPlace{cursorRow_, cursorColumn_}, CursorPlace{windowRow, column},
                         MotionContext{view_.shownColumns(), lineFeedMoves()})
                .view();
    cursorRow_ = windowRow;
    cursorColumn_ = column;
}

// Whether a line feed on the cursor's row only moves it down (and never scrolls).
bool TerminalRenderer::lineFeedMoves() const {
    return regionBottom_ != 0 && cursorRow_ != regionBottom_ && cursorRow_ < view_.windowRows();
}

// SGR: a full reset the first time (nothing else may linger), then only the
// colours that change.
void TerminalRenderer::setColours(int wanted) {
    if (wanted == attribute_) return;
    out_ += escape::kControlSequence;
    bool first = true;
    auto separate = [&]() {
        if (!first) out_ += ';';
        first = false;
    };
    if (attribute_ < 0) {
        out_ += '0';
        first = false;
    }
    if (attribute_ < 0 || foregroundOf(attribute_) != foregroundOf(wanted)) {
        separate();
        out_ += colors_.foreground(foregroundOf(wanted));
    }
    if (attribute_ < 0 || backgroundOf(attribute_) != backgroundOf(wanted)) {
        separate();
        out_ += colors_.background(backgroundOf(wanted));
    }
    out_ += escape::kRenditionFinal;
    attribute_ = wanted;
}

// The colours for a cell; a blank needs only its background.
void TerminalRenderer::setLookOf(Cell cell) {
    if (isBlank(cell.character) && attribute_ >= 0 && backgroundOf(attribute_) == backgroundOf(cell.attribute)) return;
    setAttribute(cell.attribute);
}

void TerminalRenderer::putCell(Cell cell) {
    std::memcpy(out_.room(GlyphEncoding::kRoom), glyphs_.bytes(cell.character).data(), GlyphEncoding::kRoom);
    out_.advance(glyphs_.size(cell.character));
    ++cursorColumn_;
    followImmediateWrap();
}

void TerminalRenderer::flushIfLarge() {
    if (out_.size() >= kFlushThreshold) flush();
}

void TerminalRenderer::flush() {
    if (out_.empty()) return;
    sink_(out_.view());
    out_.clear();
}

}  // namespace platform::linux_host
