#include "platform/linux/terminal/put_back_string.h"

#include <algorithm>

namespace platform::linux_host {

PutBackString putBackStringFor(const TerminalCapabilities& capabilities, escape::ShortSequence keypadLocal) {
    PutBackString putBack;
    std::size_t size = 0;
    auto append = [&putBack, &size](std::string_view part) {
        std::copy(part.begin(), part.end(), putBack.bytes.begin() + static_cast<std::ptrdiff_t>(size));
        size += part.size();
    };
    append(escape::kPutBack.view());
    append(keypadLocal.view());
    putBack.always = size;
    // The cursor's colour and style as the renderer's ending puts them back.
    append(capabilities.cursorColorReset.view());
    append(capabilities.cursorStyleReset.empty() ? escape::kDefaultCursor : capabilities.cursorStyleReset.view());
    putBack.withCursorLook = size;
    return putBack;
}

escape::ShortSequence eraseRowsBelow(int windowRow) {
    escape::ShortSequence sequence;
    sequence += escape::kSaveCursor;
    escape::eraseRowsFrom(sequence, windowRow);
    sequence += escape::kRestoreCursor;
    return sequence;
}

}  // namespace platform::linux_host
