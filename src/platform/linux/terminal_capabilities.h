// What the renderer needs to know about the terminal it draws on. It is taken
// from the terminal's profile, which reads the environment and the terminfo
// entry once at start.
#pragma once

namespace platform::linux_host {

struct TerminalCapabilities {
    bool utf8 = true;             // glyphs go out in UTF-8; otherwise ASCII, "?" for the rest
    bool trueColor = false;       // the exact VGA palette as 24-bit colours
    bool backColorErase = false;  // erased and scrolled-in cells take the current background
    // A character sent after one in the last column of a row goes to column 1
    // of the next row, and until it comes the cursor stays on the row just
    // written, so a carriage return there returns on that row (the terminfo
    // flags am and xenl together, as xterm, tmux, GNU screen and the Linux
    // console have them). The renderer then lets a row's text run on into the
    // next row instead of moving there. False: the wrap is never relied on.
    bool wrapsAfterLastColumn = false;
};

}  // namespace platform::linux_host
