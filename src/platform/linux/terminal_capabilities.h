// What the terminal can show, taken once at start from the environment: the
// locale's encoding (UTF-8 or not), whether the terminal announces direct
// colour (COLORTERM), and whether erasing fills with the current background
// colour ("back colour erase", from the terminal's terminfo entry). The
// renderer needs the last one to know whether a line that the terminal
// blanked itself is black or in the terminal's own default colour.
#pragma once

#include <string>
#include <string_view>

namespace platform::linux_host {

struct TerminalCapabilities {
    bool utf8 = true;             // glyphs go out in UTF-8; otherwise ASCII, "?" for the rest
    bool trueColor = false;       // the exact VGA palette as 24-bit colours
    bool backColorErase = false;  // erased and scrolled-in cells take the current background
};

// The capabilities of the terminal named by the environment (LC_ALL / LC_CTYPE
// / LANG, COLORTERM, TERM and the terminfo directories).
TerminalCapabilities detectCapabilities();

// Whether a locale's character set name is UTF-8 ("UTF-8", "utf8", ...).
bool isUtf8CodesetName(std::string_view codeset);

// Whether a compiled terminfo entry has the back-colour-erase flag; false for
// anything that is not a terminfo entry.
bool terminfoHasBackColorErase(std::string_view entry);

}  // namespace platform::linux_host
