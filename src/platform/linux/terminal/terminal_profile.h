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
    // The terminal's facts (terminal_capabilities.h): the entry's, with
    // utf8 (characters go both ways in UTF-8) and trueColor (COLORTERM
    // announces 24-bit colour) from the environment, and what the terminal
    // answers at start.
    TerminalCapabilities facts{.utf8 = false};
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
