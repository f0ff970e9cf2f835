// The cursor's colour on a terminal whose terminfo entry has no Cs and Cr
// to say how to set it and put it back (rxvt-unicode, GNU screen's types;
// mlterm has a way of its own, mlterm_cursor.h). It is set with OSC 12,
// which has no reset, so the colour it had is put back by setting that
// colour again: the colour the terminal reports when asked; a terminal that
// does not answer is left alone. The one exception is rxvt-unicode, whose
// 9.30 tells neither its cursor nor its default colours, only its
// palette's, but names its default foreground in COLORFGBG by its palette
// number: its cursor is drawn in that colour, so only where that is colour
// 0, the black the program fills the screen with, would the cursor not be
// seen, and only then is the colour changed without a report, and put back
// as colour 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::linux_host {

struct CursorColorChange {
    std::string set;    // the cursor in the program's colour; empty: the colour is left alone
    std::string reset;  // the terminal's own colour back; empty with set
};

// Whether a terminal's TERM names the rxvt-unicode family.
bool namesRxvtUnicode(std::string_view terminalType);

// Whether a colour as a terminal reports it has X's form rgb:R/G/B, each of
// one to four hexadecimal digits: nothing else is ever sent back to it.
bool isReportedColor(std::string_view color);

// How the cursor's colour is changed and put back on such a terminal, from
// its answer when asked for the colour (nothing: no answer) and, on
// rxvt-unicode, the value of COLORFGBG ("fg;bg" or "fg;xpm;bg"; nothing when
// unset or on any other terminal).
CursorColorChange cursorColorChangeFor(const std::optional<std::string>& reported,
                                       const std::optional<std::string>& colorFgBg);

}  // namespace platform::linux_host
