// The renderer's frame: a present, a scroll left to the terminal, and the
// ending. A resize and the window, the rows, their last column, the cursor
// and the output each have a file of their own beside this one.
#include "platform/linux/screen/terminal_renderer.h"

#include <algorithm>
#include <cstring>

#include "platform/linux/screen/cell_looks.h"
#include "platform/linux/screen/escape_sequences.h"

namespace platform::linux_host {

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
    if (capabilities.rewrapsOnResize) view_.followRewraps([this](int row) { return shadowRow(row).width; });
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
        // No region of two rows or more in view: the rows are drawn again
        // instead. A line that leaves the window's top row still goes up into
        // the scrollback, by a line feed over the whole window.
        if ((fromAbove || top == 1) && view_.windowRows() > 1) {
            pushRowsUp(1);
            fromAbove ? view_.scrolledFromAbove() : view_.scrolledAtTop();
        }
        rowsInViewStale_ = true;
        return false;
    }
    if ((fromAbove || top == 1) && view_.rowsAbove() == 0 && view_.rowsInViewInScrollback() > 0) {
        // The row leaving the window has its copy at the end of the
        // scrollback already (the view came back up over it): the rows in
        // view are drawn again instead, so that no second copy goes up.
        view_.scrolledOntoCopy();
        rowsInViewStale_ = true;
        return false;
    }
    syncRows(std::max(top, view_.firstRow()), bottom);
    beginDrawing();
    setScrollRegion(windowTop, windowBottom);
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
    } else if (windowTop == 1) {
        view_.scrolledAtTop();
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
    // The rows below the last line back in the terminal's own colours, so
    // that the shell's prompt and cursor there are seen on a light theme.
    const int below = firstWindowRowBelowLastLine();
    if (below != 0) escape::eraseRowsFrom(out_, below);
    const int cursorRow = view_.windowRow(memory_.cursorRow());
    const int cursorColumn = std::min(memory_.cursorColumn(), view_.shownColumns());
    // After the erase the cursor stands at column 1 of the row it began on.
    if (below == 0 || cursorRow != std::max(below, 2) || cursorColumn != 1)
        escape::cursorPosition(out_, cursorRow, cursorColumn);
    if (cursorStyleChanged_) out_ += capabilities_.ownCursorStyle().view();
    if (cursorColorChanged_) out_ += capabilities_.cursorColorReset.view();
    out_ += escape::kShowCursor;
    flush();
    redrawAll();
}

}  // namespace platform::linux_host
