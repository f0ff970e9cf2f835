/*
 * Makes a raw copy of terminal settings; the ones passed in stay unchanged.
 */
#include "platform/linux/terminal/raw_mode.h"

namespace platform::linux_host {

termios rawModeFrom(const termios& found) {
    termios raw = found;
    ::cfmakeraw(&raw);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    return raw;
}

}  // namespace platform::linux_host
