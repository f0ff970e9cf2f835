// SIGINT as the Ctrl+Break key. The terminal's Ctrl+C arrives as the byte 3 in
// raw mode, so a SIGINT comes from outside (kill -INT). The signal policy's
// handler only notes the break and wakes the pipe of the keyboard that lives,
// so that a keyboard waiting in poll wakes at once; the keyboard takes the
// break when it next looks.
#pragma once

#include "platform/linux/process/wake_pipe.h"

namespace platform::linux_host {

class BreakSignal {
public:
    // Makes its pipe the one a SIGINT wakes, and forgets any earlier break.
    BreakSignal();
    // Gives the wake back to the break signal made before it, if any.
    ~BreakSignal();
    BreakSignal(const BreakSignal&) = delete;
    BreakSignal& operator=(const BreakSignal&) = delete;

    // The descriptor that becomes readable when a SIGINT came; -1 if the pipe
    // could not be made (then only an interrupted wait notices the break).
    int wakeDescriptor() const { return wake_.readEnd(); }

    // Whether a SIGINT came since the last call; empties the pipe.
    bool take();

private:
    WakePipe wake_;
    int previousWriteEnd_ = -1;
};

// What the SIGINT handler does (async-signal-safe): notes the break for the
// keyboard that lives. False when no keyboard lives to take it (no terminal):
// then SIGINT ends the program as the other ending signals do.
bool noteBreakFromSignal();

}  // namespace platform::linux_host
