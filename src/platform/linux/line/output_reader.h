// Who shows what the program writes to standard output, when the terminal is
// a line device, and the wait for a pipe's reader to take it.
#pragma once

#include "platform/linux/line/line_device_view.h"

namespace platform::linux_host {

// Standard output that is a pipe or a socket has a reader that may show it on
// the terminal (tee, a pager); a file or a device is shown by nobody, and the
// terminal itself is the screen: the view shows the transcript then, where
// the console is at the terminal at all.
TranscriptShown transcriptShownFor(bool consoleIn, bool consoleOut);

// Waits, a bounded time, until the reader of a pipe on standard output has
// taken what was written into it, and then a moment more for it to show it.
// Timed by poll alone, so that a frozen clock cannot make it wait for ever.
void waitForReaderOfStandardOutput();

}  // namespace platform::linux_host
