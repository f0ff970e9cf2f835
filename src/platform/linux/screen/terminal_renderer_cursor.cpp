// The renderer and the terminal's cursor: where it is placed after a frame,
// shown or hidden, in its shape and colour, and moved.
#include <algorithm>

#include "platform/linux/screen/escape_sequences.h"
#include "platform/linux/screen/terminal_renderer.h"

namespace platform::linux_host {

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

// The first change of the cursor's look is told, so that a put-back after a signal resets it too.
void TerminalRenderer::noteCursorLookChanged() {
    if (!cursorStyleChanged_ && !cursorColorChanged_ && cursorLookNotice_) cursorLookNotice_();
}

}  // namespace platform::linux_host
