// SIGINT as the Ctrl+Break key. The terminal's Ctrl+C arrives as the byte 3 in
// raw mode, so a SIGINT comes from outside (kill -INT). The handler only sets
// a flag and writes a byte into a pipe, so that a keyboard waiting in poll
// wakes at once; the keyboard takes the break when it next looks.
#pragma once

#include <signal.h>

namespace platform::linux_host {

class BreakSignal {
public:
    // Installs the handler (without SA_RESTART, so waits are interrupted).
    BreakSignal();
    // Puts back the SIGINT disposition found at construction.
    ~BreakSignal();
    BreakSignal(const BreakSignal&) = delete;
    BreakSignal& operator=(const BreakSignal&) = delete;

    // The descriptor that becomes readable when a SIGINT came; -1 if the pipe
    // could not be made (then only an interrupted wait notices the break).
    int wakeDescriptor() const { return readEnd_; }

    // Whether a SIGINT came since the last call; empties the pipe.
    bool take();

private:
    int readEnd_ = -1;
    int writeEnd_ = -1;
    int previousWriteEnd_ = -1;
    struct sigaction previousAction_ {};
};

}  // namespace platform::linux_host
