// Which questions the program asks its terminal at start, decided here
// alone. A question costs a wait for its answer and, on a terminal that
// does not know it, may show as text, so one is asked only where the
// terminfo entry and the environment leave open something the program
// needs, and never of a line device (a terminal the program does not draw
// on: TERM=dumb, an entry that cannot move the cursor, standard output
// redirected), where an answer could only show as text:
//   the terminal's name (XTVERSION), under tmux ($TMUX) whatever TERM names:
//     tmux fills erased and scrolled-in cells with the current background
//     although its own terminal types say not, and rewraps its lines when
//     its window changes width;
//   the cursor's colour (OSC 12), where the entry has no Cs and Cr to set it
//     and put it back, on every terminal but those that would print the
//     question as text (the Linux console, a dumb terminal) or that the
//     environment does not name (TERM unset): it is then set and put back
//     only where the terminal answers (cursor_color.h), mlterm excepted;
//   on mlterm, its default foreground (OSC 10), in which it draws its
//   underline cursor, and its cursor style (DECRQSS), with its secondary
//   device attributes (DA2) where only MLTERM names it (mlterm_cursor.h).
#pragma once

#include <string_view>

#include "platform/linux/terminal/terminal_profile.h"

namespace platform::linux_host {

struct TerminalQuestions {
    bool name = false;
    bool cursorColor = false;
    bool foregroundAndCursorStyle = false;
    bool identity = false;  // asked with the foreground and cursor style
};

TerminalQuestions questionsFor(const TerminalProfile& profile, bool lineDevice = false);

// Whether a TERM names the Linux console (linux, linux-16color, ...).
bool namesLinuxConsole(std::string_view terminalType);

}  // namespace platform::linux_host
