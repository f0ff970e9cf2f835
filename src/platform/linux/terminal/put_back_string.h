// The bytes a signal handler sends when a signal takes the terminal back
// from the program (a kill, a fault, a stop): they end any control sequence
// a write cut short and put back the terminal's own scroll region, colours,
// cursor and keypad mode, as the renderer's and the session's normal ending
// do, with the cursor left where it stands. Built once at start, so that nothing is built while a
// handler runs.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/linux/terminal/terminal_capabilities.h"

namespace platform::linux_host {

struct PutBackString {
    std::array<char, 4 * escape::ShortSequence::kCapacity> bytes{};
    std::size_t always = 0;          // the bytes sent whatever the program did
    std::size_t withCursorLook = 0;  // those, and the cursor's own style and colour back

    // What to send: the cursor's style and colour are put back only when the
    // program has changed them.
    std::string_view sent(bool cursorLookChanged) const {
        return std::string_view(bytes.data(), cursorLookChanged ? withCursorLook : always);
    }
};

// keypadLocal: the keypad out of its transmit mode (the entry's rmkx), where
// the program put it in.
PutBackString putBackStringFor(const TerminalCapabilities& capabilities, escape::ShortSequence keypadLocal = {});

// The same on a line device, where no control sequence but the keypad's
// mode (rmkx) goes back, and the cursor's own style once the line device's
// view has set it (line/line_cursor.h): nothing else was changed.
PutBackString lineDevicePutBackFor(const TerminalCapabilities& capabilities, escape::ShortSequence keypadLocal = {});

// The rows of the window from a row down erased in the terminal's own
// colours (sent after the put-back string, with its SGR 0 in force), the
// cursor kept where it is: DECSC, the erase (escape::eraseRowsFrom), DECRC.
// Built on the stack, for a handler.
escape::ShortSequence eraseRowsBelow(int windowRow);

}  // namespace platform::linux_host
