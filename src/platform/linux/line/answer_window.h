// The part of an answer that a line device shows: the row has room for so
// many cells after the prompt, and an answer longer than that is shown as a
// window on it that follows the cursor, as line editors on such terminals do,
// so that the typing never leaves the row.
#pragma once

#include <cstddef>

namespace platform::linux_host {

class AnswerWindow {
public:
    // The first character shown of a text of a length, with the cursor at
    // position (0 to length), in room cells; the window moves only as far as
    // it takes to keep the cursor's cell in it.
    std::size_t follow(std::size_t length, std::size_t position, std::size_t room);
    // A new answer starts at its beginning.
    void reset() { start_ = 0; }

private:
    std::size_t start_ = 0;
};

}  // namespace platform::linux_host
