/*
 * Appends the bytes for a cursor shape to the caller's buffer, remembering the last one sent.
 */
#include "platform/linux/line/line_cursor.h"

namespace platform::linux_host {

void LineCursor::show(CursorShape wanted, std::string& out) {
    if (!setsShape_ || wanted == shown_) return;
    // changed_ stays true even after ownShapePutBack(), so the callback runs at most once per
    // cursor.
    if (!changed_ && firstChange_) firstChange_();
    changed_ = true;
    switch (wanted) {
        case CursorShape::Underline:
            out += escape::kUnderlineCursor;
            break;
        case CursorShape::Block:
            out += escape::kBlockCursor;
            break;
        case CursorShape::Hidden:
            out += ownShape_.view();
            break;
    }
    shown_ = wanted;
}

}  // namespace platform::linux_host
