#include "platform/linux/screen/cursor_motion.h"

namespace platform::linux_host {

namespace {

// A start (CR, or CR LF) and then the steps right to a column.
escape::ShortSequence returnThenStep(std::string_view start, int column) {
    escape::ShortSequence sequence;
    sequence += start;
    if (column > 1) escape::cursorColumns(sequence, column - 1);
    return sequence;
}

}  // namespace

// The candidates, each taken only when shorter than the best so far:
escape::ShortSequence cursorMotion(CursorPlace from, CursorPlace to, MotionContext context) {
    // Column 1 of the same row: CR, shorter than anything else.
    if (from.row == to.row && to.column == 1) return returnThenStep(escape::kCarriageReturn, 1);
    // Anywhere, from anywhere (an unknown place too): CUP.
    escape::ShortSequence best;
    escape::cursorPosition(best, to.row, to.column);
    auto consider = [&best](const escape::ShortSequence& candidate) {
        if (candidate.size() < best.size()) best = candidate;
    };
    if (from.row == to.row) {
        // The same row: CR, then steps right.
        consider(returnThenStep(escape::kCarriageReturn, to.column));
        // The same row: steps right or left, but not from just after the
        // last column, where the terminal may be waiting to wrap and steps
        // are not counted from where the cursor seems to be.
        if (from.column <= context.width) {
            escape::ShortSequence step;
            escape::cursorColumns(step, to.column - from.column);
            consider(step);
        }
    } else if (from.row != 0 && to.row == from.row + 1 && context.lineFeedMoves) {
        // The next row, where a line feed only moves down: CR LF, then steps right.
        consider(returnThenStep(escape::kNewLine, to.column));
    }
    return best;
}

}  // namespace platform::linux_host
