// The terminal's own cursor on a line device, which stays shown where the
// editing is. While the line editor waits for a key it takes the shape the
// full screen gives it (DECSCUSR: an underline in overwrite mode, a block in
// insert mode), so that the editor's mode is seen; the rest of the time, and
// at the end, it has the terminal's own shape back (the entry's Se, or
// DECSCUSR 0). It is never hidden. A cursor whose shape is not to be set (an
// entry that cannot move the cursor, TERM=dumb) is sent nothing at all.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/cell.h"
#include "platform/linux/screen/escape_sequences.h"

namespace platform::linux_host {

class LineCursor {
public:
    // A cursor whose shape is never set.
    LineCursor() = default;
    // ownShape puts the terminal's own shape back; firstChange is told before
    // the first shape is sent, so that a put-back after a signal resets it too.
    LineCursor(escape::ShortSequence ownShape, std::function<void()> firstChange)
        : setsShape_(true), ownShape_(ownShape), firstChange_(std::move(firstChange)) {}

    // The cursor in the shape wanted, Hidden being the terminal's own; only a
    // change is sent.
    void show(CursorShape wanted, std::string& out);
    // The terminal's own shape is in force again (put back after a signal).
    void ownShapePutBack() { shown_ = CursorShape::Hidden; }

private:
    bool setsShape_ = false;
    escape::ShortSequence ownShape_;
    std::function<void()> firstChange_;
    bool changed_ = false;                     // a shape has been sent since the start
    CursorShape shown_ = CursorShape::Hidden;  // Hidden: the terminal's own
};

}  // namespace platform::linux_host
