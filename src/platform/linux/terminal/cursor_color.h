// The cursor's colour on a terminal of the rxvt-unicode family, whose
// terminfo entry has no Cs and Cr to say how to set it and put it back. It
// takes OSC 12 to set it but no reset, so the colour it had is put back by
// setting that colour again: the colour the terminal reports when asked, or,
// where it does not answer (rxvt-unicode 9.30 tells neither its cursor nor
// its default colours, only its palette's), its own default. That default
// is the terminal's default foreground, which COLORFGBG names by its palette
// number; only where that is colour 0, the black the program fills the
// screen with, would the cursor not be seen, so only then is the colour
// changed without a report to put back.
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
// its answer when asked for the colour (nothing: no answer) and the value of
// COLORFGBG ("fg;bg" or "fg;xpm;bg"; nothing when unset).
CursorColorChange cursorColorChangeFor(const std::optional<std::string>& reported,
                                       const std::optional<std::string>& colorFgBg);

}  // namespace platform::linux_host
