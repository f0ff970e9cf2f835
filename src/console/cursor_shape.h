// The cursor while the line editor waits for a key: an underline in overwrite
// mode, which every answer starts in, and a block in insert mode (Ins or
// Ctrl+R). The rest of the time it is hidden. How each shape is shown is the
// platform's: the terminal's DECSCUSR, the page's cell outline.
#pragma once

#include "platform/cell.h"

namespace console {

inline platform::CursorShape editingCursorShape(bool insertMode) {
    return insertMode ? platform::CursorShape::Block : platform::CursorShape::Underline;
}

}  // namespace console
