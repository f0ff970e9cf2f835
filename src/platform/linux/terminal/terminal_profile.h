// Everything the program knows about its terminal, found once at start: the
// locale's encoding, what the terminal announces in the environment, what its
// terminfo entry says, and the erase character of its settings. The screen and
// the keyboard both take their facts from here, so they cannot come to
// disagree (on whether characters are UTF-8, for one).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/linux/terminal/terminal_capabilities.h"

namespace platform::linux_host {

struct TerminalProfile {
    bool utf8 = false;                    // characters go both ways in UTF-8
    bool directColor = false;             // the terminal announces 24-bit colour (COLORTERM)
    bool backColorErase = false;          // erasing fills with the current background colour
    bool wrapsAfterLastColumn = false;    // the terminal wraps on the next character (am and xenl)
    bool movesOnAfterLastColumn = false;  // the terminal wraps at once (am without xenl)
    bool rewrapsOnResize = false;         // the terminal rewraps its lines at a new width (tmux)
    std::string insertCharacter;          // the entry's ich1; empty when none
    std::string cursorStyleReset;         // the terminal's own cursor style back (Se); empty when none
    std::string cursorColorSet;           // the cursor in the program's colour (Cs, or OSC 12); empty: none
    std::string cursorColorReset;         // the terminal's own cursor colour back (Cr, or OSC 12)
    // The entry cannot put the cursor on a row (TERM=dumb): the terminal is
    // driven as a line device. A type the database lacks is taken as xterm.
    bool cannotMoveCursor = false;
    std::uint8_t eraseByte = kDefaultEraseByte;  // what the terminal's erase key sends
    std::vector<KeySequence> keySequences;       // the terminal's own key sequences
    // TERM: the terminal's type, as the environment names it.
    std::string terminalType;
    // The keypad transmit mode (smkx), in which the terminal sends the keys
    // as its entry names them, and out of it (rmkx); both empty when the
    // entry has none (the keys then come in the terminal's other forms).
    escape::ShortSequence keypadTransmit;
    escape::ShortSequence keypadLocal;
    // COLORFGBG: the terminal's default colours by their numbers.
    std::optional<std::string> colorFgBg;
    // Why the terminal's terminfo entry could not be read, in one line; the
    // program goes on without it. Nothing when it was read.
    std::optional<std::string> entryProblem;

    // The facts the renderer draws with.
    TerminalCapabilities capabilities() const;
    // The decoder of the keys the terminal sends.
    KeyDecoder keyDecoder() const;
};

// The profile of the terminal the environment names (LC_ALL / LC_CTYPE /
// LANG, COLORTERM, TERM), with the erase character of its settings.
TerminalProfile readTerminalProfile(std::uint8_t eraseByte);

// Asks the terminal on fd (raw, unechoed) the questions its profile calls
// for (terminal_questions.h): under $TMUX its name, and tmux fills erased
// and scrolled-in cells with the current background although its own
// terminal types (screen, tmux-256color) lack "bce", and rewraps its lines
// when its window changes width, whatever TERM names; an answered cursor
// colour makes the profile say how to set it and put it back. Returns the
// bytes typed meanwhile, for the keyboard.
std::string askTerminalWhatItsEntryLeavesOpen(TerminalProfile& profile, int fd, bool lineDevice = false);

// Whether a terminal's name (as it answers when asked) is tmux's.
bool namesTmux(std::string_view name);

// Whether the locale the environment names for characters uses UTF-8. An
// installed locale tells by its character set; one that the system does not
// have (as a remote login may forward) tells by its name: en_US.UTF-8, or
// UTF-8 alone.
bool localeSpeaksUtf8();

// Whether a character set name is UTF-8 ("UTF-8", "utf8", ...).
bool isUtf8CodesetName(std::string_view codeset);

}  // namespace platform::linux_host
