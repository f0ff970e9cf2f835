// The line editor: one typed line of at most 255 characters, edited on the
// screen right after the prompt, with insert and overwrite modes, cursor and
// word moves and erase keys, until Enter.
//
// Keys come from the keyboard, or one byte at a time from a redirected
// standard input, each byte read as the key of that character; an input that
// ends after part of a line ends it as Enter would. Characters
// that arrive faster than they are handled (keys already waiting, a paste) are
// collected, up to 16 at a time, and put into the line as one change; the
// collection is handed over when no key waits, at 16, or before an editing key.
// While the editor waits for a key the cursor shows: an underline in overwrite
// mode, a block in insert mode; otherwise it is hidden.
#pragma once

#include <string>

#include "console/console.h"
#include "console/edit_command.h"

namespace console {

class EditedLine;
class LineOnScreen;

class LineEditor {
public:
    explicit LineEditor(Console& console) : console_(console) {}

    // Edits one line from an empty start and returns it on Enter. Does not
    // return on Ctrl+C, Ctrl+Break or the end of a redirected standard input
    // before any byte of the line.
    std::string editLine();

    // The most characters collected into one change.
    static constexpr std::size_t kMostPendingCharacters = 16;

private:
    // Waits for the next key (or reads the next byte of a redirected input),
    // showing the cursor in the shape of the mode meanwhile.
    EditorInput waitForInput(bool insertMode);
    // Whether a further key is already waiting in the keyboard buffer.
    bool keyWaiting();
    // Puts a group of collected characters into the line as one change.
    void typeCharacters(EditedLine& line, LineOnScreen& screen, const std::string& pending);
    // Ctrl+C, Ctrl+Break: the cursor to the end of the text, then the break ending.
    [[noreturn]] void breakLine(EditedLine& line, LineOnScreen& screen);
    // Carries out one editing command; true when it ends the line (Enter).
    bool carryOut(EditCommand command, EditedLine& line, LineOnScreen& screen);

    Console& console_;
    bool lineBegun_ = false;  // a byte of the line has come from a redirected input
};

}  // namespace console
