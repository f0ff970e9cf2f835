// The terminal settings of raw mode: bytes as typed, at once and unechoed, no
// signals or flow control from keys, output unchanged, eight-bit characters;
// a read returns what has arrived without waiting (the keyboard waits with
// poll, which tells a lone Esc from a sequence).
#pragma once

#include <termios.h>

namespace platform::linux_host {

// The raw mode made from the settings found on a terminal.
termios rawModeFrom(const termios& found);

}  // namespace platform::linux_host
