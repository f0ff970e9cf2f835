// What the renderer needs to know about the terminal it draws on. It is taken
// from the terminal's profile, which reads the environment and the terminfo
// entry once at start.
#pragma once

namespace platform::linux_host {

struct TerminalCapabilities {
    bool utf8 = true;             // glyphs go out in UTF-8; otherwise ASCII, "?" for the rest
    bool trueColor = false;       // the exact VGA palette as 24-bit colours
    bool backColorErase = false;  // erased and scrolled-in cells take the current background
};

}  // namespace platform::linux_host
