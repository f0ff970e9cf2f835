#include "platform/linux/line/answer_window.h"

#include <algorithm>

namespace platform::linux_host {

std::size_t AnswerWindow::follow(std::size_t length, std::size_t position, std::size_t room) {
    room = std::max<std::size_t>(room, 1);
    // The cells of the text and the one after it, where the cursor may stand.
    if (length + 1 <= room) return start_ = 0;
    if (position < start_) start_ = position;
    if (position >= start_ + room) start_ = position - room + 1;
    // No blank cells are left after the text while some of it is out of view.
    start_ = std::min(start_, length + 1 - room);
    return start_;
}

}  // namespace platform::linux_host
