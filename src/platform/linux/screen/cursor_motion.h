// The choice of the bytes that move the terminal's cursor: the fewest among
// the motions that are safe from where it stands.
#pragma once

#include "platform/linux/screen/escape_sequences.h"

namespace platform::linux_host {

// Where the terminal's cursor stands, as far as the renderer knows.
struct CursorPlace {
    int row = 0;     // 0 while unknown
    int column = 0;  // width + 1 after a character in the last column
};

// What the motion may rely on besides the cursor's place.
struct MotionContext {
    int width = 0;               // of the screen
    bool lineFeedMoves = false;  // a line feed on the cursor's row only moves down (never scrolls)
};

// The bytes that take the cursor from a place to another one.
escape::ShortSequence cursorMotion(CursorPlace from, CursorPlace to, MotionContext context);

}  // namespace platform::linux_host
