// What the renderer needs to know about the terminal it draws on. It is taken
// from the terminal's profile, which reads the environment and the terminfo
// entry once at start.
#pragma once

#include "platform/linux/escape_sequences.h"

namespace platform::linux_host {

// The colour the cursor is shown in while the program runs: its own white
// (the VGA palette's AAAAAAh), seen on the black screen whatever the
// terminal's theme. A terminal that draws its cursor in its default
// foreground would draw it black on black on a light theme.
inline constexpr std::string_view kCursorColor = "rgb:aa/aa/aa";

struct TerminalCapabilities {
    bool utf8 = true;             // glyphs go out in UTF-8; otherwise ASCII, "?" for the rest
    bool trueColor = false;       // the exact VGA palette as 24-bit colours
    bool backColorErase = false;  // erased and scrolled-in cells take the current background
    // The terminal's own cursor style back (the terminfo entry's Se); empty
    // when the entry has none.
    escape::ShortSequence cursorStyleReset = {};
    // Sets the cursor's colour to the one the program shows it in (the
    // entry's Cs with that colour); empty when the terminal cannot.
    escape::ShortSequence cursorColorSet = {};
    // The terminal's own cursor colour back (the entry's Cr); empty when none.
    escape::ShortSequence cursorColorReset = {};
};

}  // namespace platform::linux_host
