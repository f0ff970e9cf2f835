// The line editor: one typed line of at most 255 characters, edited on the
// screen right after the prompt, until Enter.
#pragma once

#include <string>

#include "console/console.h"

namespace console {

class LineEditor {
public:
    explicit LineEditor(Console& console) : console_(console) {}

    // Edits one line from an empty start and returns it on Enter. Does not
    // return on Ctrl+C, Ctrl+Break or the end of a redirected standard input.
    std::string editLine();

private:
    Console& console_;
};

}  // namespace console
