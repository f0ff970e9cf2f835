#include "platform/linux/terminal/put_back_string.h"

#include <algorithm>

namespace platform::linux_host {

namespace {

// The string built part after part.
class PutBackBuilder {
public:
    PutBackBuilder& operator+=(std::string_view part) {
        std::copy(part.begin(), part.end(), putBack_.bytes.begin() + static_cast<std::ptrdiff_t>(size_));
        size_ += part.size();
        return *this;
    }
    // What has been appended so far is sent whatever the program did.
    void endAlways() { putBack_.always = size_; }
    PutBackString withCursorLookEnded() {
        putBack_.withCursorLook = size_;
        return putBack_;
    }

private:
    PutBackString putBack_;
    std::size_t size_ = 0;
};

}  // namespace

PutBackString putBackStringFor(const TerminalCapabilities& capabilities, escape::ShortSequence keypadLocal) {
    PutBackBuilder putBack;
    putBack += escape::kPutBack.view();
    putBack += keypadLocal.view();
    putBack.endAlways();
    // The cursor's colour and style as the renderer's ending puts them back.
    putBack += capabilities.cursorColorReset.view();
    putBack += capabilities.ownCursorStyle().view();
    return putBack.withCursorLookEnded();
}

PutBackString lineDevicePutBackFor(const TerminalCapabilities& capabilities, escape::ShortSequence keypadLocal) {
    PutBackBuilder putBack;
    putBack += keypadLocal.view();
    putBack.endAlways();
    // A cursor style that a write cut short is ended first (CAN).
    putBack += escape::kCancel;
    putBack += capabilities.ownCursorStyle().view();
    return putBack.withCursorLookEnded();
}

escape::ShortSequence eraseRowsBelow(int windowRow) {
    escape::ShortSequence sequence;
    sequence += escape::kSaveCursor;
    escape::eraseRowsFrom(sequence, windowRow);
    sequence += escape::kRestoreCursor;
    return sequence;
}

}  // namespace platform::linux_host
