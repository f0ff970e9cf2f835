// The signal policy of the process: every signal disposition is set here,
// once, and nowhere else: the process's own at start, before anything else
// runs, and those that only a terminal needs (SIGTSTP, SIGCONT, SIGWINCH)
// once the program takes one, so that a run without a terminal sets no more
// than it needs.
//
//   SIGPIPE, SIGXFSZ      ignored: a reader that has gone is a failed write
//                         (EPIPE), a file past the size limit a full disk (EFBIG)
//   SIGINT                Ctrl+Break (see break_signal.h); with no keyboard
//                         to take it (no terminal), an ending as below
//   SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM
//                         the program ends: the terminal is put back, what was
//                         written to a redirected standard output goes out, and
//                         the program dies of the same signal, so its parent
//                         sees the real cause
//   SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT
//                         likewise, for a fault
//   SIGTSTP               the terminal is put back before the program stops
//   SIGCONT               raw mode again and the screen drawn again
//   SIGWINCH              the screen drawn again
//
// An ending signal that was ignored when the program started (SIGHUP under
// nohup, SIGQUIT for a background job) stays ignored; the faults, SIGINT,
// SIGCONT and SIGWINCH are always handled.
//
// The handlers reach only async-signal-safe state: the terminal session's
// put-back, the standard output's fixed buffer, the break flag and the wake
// pipes. Each of those does nothing while its owner is not in force, so the
// policy can stand for the whole life of the process.
#pragma once

#include <signal.h>

namespace platform::linux_host {

// Sets every disposition above but the terminal's. Further calls do nothing.
void setSignalPolicy();
// Sets the terminal's dispositions (SIGTSTP, SIGCONT, SIGWINCH), for a
// program that takes a terminal. Further calls do nothing.
void setTerminalSignalPolicy();
// Puts back the dispositions found by the two (a test that set the policy
// leaves the process as it found it).
void clearSignalPolicy();

// Ends the program as the interrupt (SIGINT) ends one that no keyboard
// takes it for: it dies of that signal, so that its parent sees why. For an
// interrupt that came once the terminal was the shell's again.
[[noreturn]] void endByInterrupt();

// Ends the program as SIGHUP ends it, for a terminal found hung up by a read
// (one that is not the controlling terminal sends no SIGHUP): the terminal is
// put back as far as it still exists, what waits for standard output goes
// out, and the program dies of SIGHUP, also where SIGHUP was ignored at
// start, since no key can come any more.
[[noreturn]] void endByHangUp();

// The signals a program started from this one gets back at their default
// dispositions: those the policy ignores, which an exec would pass on.
sigset_t signalsIgnoredByPolicy();

// Holds off every signal the policy handles while it lives, so that no
// handler sees a state half changed (the terminal being put back, a buffer
// being written out). Held signals act once it is gone.
class HandledSignalsHeld {
public:
    HandledSignalsHeld();
    ~HandledSignalsHeld();
    HandledSignalsHeld(const HandledSignalsHeld&) = delete;
    HandledSignalsHeld& operator=(const HandledSignalsHeld&) = delete;

private:
    sigset_t before_;
};

}  // namespace platform::linux_host
