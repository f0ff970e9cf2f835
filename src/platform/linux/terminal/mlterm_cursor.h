// The cursor on mlterm. mlterm neither answers nor obeys OSC 12, and draws
// its underline cursor in its default foreground, whatever the cell's
// colours and its own cursor colours: black on the program's black screen
// on its black-on-white default. Its block cursor is the cell's colours
// reversed, seen as it is. So on mlterm the cursor's colour is set by
// setting the default foreground (OSC 10), which no cell of the program's
// uses, and put back by setting the one it reports when asked; where it
// does not report it, the colour is left alone. While the program runs,
// text in the terminal's own colours (the shell's lines in its history)
// shows in that colour too.
//
// DECSCUSR 0 is a blinking block to mlterm, whatever its cursor was, so its
// own style is put back as it reports it (DECRQSS), or as a steady block,
// its default, where it does not.
//
// mlterm is known by its TERM (mlterm, mlterm-256color, ...), or, where
// TERM names xterm (mlterm's type where its own entry is not installed), by
// MLTERM, which it sets in the environment, together with its secondary
// device attributes: another terminal started from mlterm inherits the
// variable, and answers them otherwise (mlterm's first parameter is 24).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/terminal/terminal_capabilities.h"
#include "platform/linux/terminal/terminal_query.h"

namespace platform::linux_host {

enum class MltermSign : std::uint8_t {
    None,             // not mlterm
    Named,            // TERM names mlterm
    NamedByVariable,  // MLTERM is set and TERM names xterm: mlterm only if its answers say so
};

// What TERM and the value of MLTERM (nothing when unset) say of mlterm.
MltermSign mltermSign(std::string_view terminalType, const std::optional<std::string>& mltermVariable);

// Whether the secondary device attributes' parameters are mlterm's.
bool identifiesMlterm(const std::optional<std::string>& identity);

// The cursor's colour and style on mlterm, from its answers: the entry's
// own Cs and Cr are replaced (mlterm ignores OSC 12, and an OSC 112 ended by
// BEL takes the sequence after it with it).
void takeMltermCursorLook(TerminalCapabilities& facts, const TerminalReply& reply);

}  // namespace platform::linux_host
