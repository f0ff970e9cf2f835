#include "platform/linux/process/signal_policy.h"

#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/linux/process/break_signal.h"
#include "platform/linux/process/linux_standard_streams.h"
#include "platform/linux/terminal/terminal_session.h"

namespace platform::linux_host {

namespace {

enum class Action { Ignore, Break, End, Fault, Stop, Continue, Resize };

struct Disposition {
    int signal;
    Action action;
};

// The dispositions a terminal needs; the process's own come before them in kPolicy.
constexpr bool forTheTerminal(Action action) {
    return action == Action::Stop || action == Action::Continue || action == Action::Resize;
}

constexpr std::array kPolicy{
    Disposition{SIGPIPE, Action::Ignore}, Disposition{SIGXFSZ, Action::Ignore},   Disposition{SIGINT, Action::Break},
    Disposition{SIGTERM, Action::End},    Disposition{SIGHUP, Action::End},       Disposition{SIGQUIT, Action::End},
    Disposition{SIGXCPU, Action::End},    Disposition{SIGUSR1, Action::End},      Disposition{SIGUSR2, Action::End},
    Disposition{SIGALRM, Action::End},    Disposition{SIGSEGV, Action::Fault},    Disposition{SIGBUS, Action::Fault},
    Disposition{SIGFPE, Action::Fault},   Disposition{SIGILL, Action::Fault},     Disposition{SIGABRT, Action::Fault},
    Disposition{SIGTSTP, Action::Stop},   Disposition{SIGCONT, Action::Continue}, Disposition{SIGWINCH, Action::Resize},
};

// The dispositions found at start, put back by clearSignalPolicy.
std::array<struct sigaction, kPolicy.size()> found{};
std::array<bool, kPolicy.size()> replaced{};
bool policySet = false;
bool terminalPolicySet = false;

sigset_t handledSignals() {
    sigset_t handled;
    sigemptyset(&handled);
    for (const Disposition& d : kPolicy)
        if (d.action != Action::Ignore) sigaddset(&handled, d.signal);
    return handled;
}

// Every handler runs with all the handled signals held, so none nests in
// another. SIGINT interrupts a wait (no SA_RESTART), so the break is taken at once.
// The disposition found before is stored in found, where given; mask is
// handledSignals(), where the caller has it already.
void setHandler(int signal, void (*handler)(int), struct sigaction* found = nullptr,
                const sigset_t& mask = handledSignals()) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = mask;
    action.sa_flags = signal == SIGINT ? 0 : SA_RESTART;
    ::sigaction(signal, &action, found);
}

// The endings and the faults: put the terminal back, write out what waits for
// standard output, then die of the same signal, which is delivered with its
// default action once the handler returns (a fault that recurs on return
// does the same).
void onEndingSignal(int signal) {
    putTerminalBackFromSignal();
    writeOutStandardOutputFromSignal();
    setHandler(signal, SIG_DFL);
    ::raise(signal);
}

// Dies of the signal at its default action.
[[noreturn]] void dieOf(int signal) {
    setHandler(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // where the signal could not end it
}

}  // namespace

void endByInterrupt() { dieOf(SIGINT); }

void endByHangUp() {
    // As the handler would run: with every handled signal held.
    const sigset_t handled = handledSignals();
    ::sigprocmask(SIG_BLOCK, &handled, nullptr);
    putTerminalBackFromSignal();
    writeOutStandardOutputFromSignal();
    dieOf(SIGHUP);
}

namespace {

// SIGINT: the Ctrl+Break key for the keyboard; without one, an ending.
void onBreak(int signal) {
    if (!noteBreakFromSignal()) onEndingSignal(signal);
}

// SIGTSTP: put the terminal back and stop; raw again once continued.
void onStop(int signal) {
    const int savedErrno = errno;
    putTerminalBackFromSignal();
    setHandler(signal, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(signal);  // the program stops here
    ::sigprocmask(SIG_BLOCK, &stop, nullptr);
    setHandler(signal, onStop);
    // Continued, or the stop was refused (an orphaned process group).
    makeTerminalRawFromSignal();
    wantRedrawFromSignal();
    errno = savedErrno;
}

void onContinue(int) {
    const int savedErrno = errno;
    makeTerminalRawFromSignal();
    wantRedrawFromSignal();
    errno = savedErrno;
}

void onResize(int) {
    const int savedErrno = errno;
    wantRedrawFromSignal();
    errno = savedErrno;
}

void (*handlerFor(Action action))(int) {
    switch (action) {
        case Action::Ignore:
            return SIG_IGN;
        case Action::Break:
            return onBreak;
        case Action::End:
        case Action::Fault:
            return onEndingSignal;
        case Action::Stop:
            return onStop;
        case Action::Continue:
            return onContinue;
        case Action::Resize:
            return onResize;
    }
    return SIG_DFL;
}

// A signal ignored at start stays ignored, unless the program cannot work
// without it.
bool keptIgnored(const Disposition& d, const struct sigaction& atStart) {
    return atStart.sa_handler == SIG_IGN && (d.action == Action::End || d.action == Action::Stop);
}

// Sets the dispositions of the process's part of the policy or of the
// terminal's, each with one call that also returns the one found; a signal
// found ignored that stays ignored gets that back. The handled signals are
// held meanwhile, so that none comes between the two calls: one that did is
// dropped when its ignoring comes back.
void setDispositions(bool terminal) {
    HandledSignalsHeld held;
    const sigset_t handled = handledSignals();
    for (std::size_t i = 0; i < kPolicy.size(); ++i) {
        const Disposition& d = kPolicy[i];
        if (forTheTerminal(d.action) != terminal) continue;
        setHandler(d.signal, handlerFor(d.action), &found[i], handled);
        replaced[i] = true;
        if (keptIgnored(d, found[i])) {
            ::sigaction(d.signal, &found[i], nullptr);
            replaced[i] = false;
        }
    }
}

}  // namespace

sigset_t signalsIgnoredByPolicy() {
    sigset_t ignored;
    sigemptyset(&ignored);
    for (const Disposition& d : kPolicy)
        if (d.action == Action::Ignore) sigaddset(&ignored, d.signal);
    return ignored;
}

void setSignalPolicy() {
    if (policySet) return;
    policySet = true;
    setDispositions(false);
}

void setTerminalSignalPolicy() {
    if (terminalPolicySet) return;
    terminalPolicySet = true;
    setDispositions(true);
}

void clearSignalPolicy() {
    HandledSignalsHeld held;
    for (std::size_t i = 0; i < kPolicy.size(); ++i) {
        if (replaced[i]) ::sigaction(kPolicy[i].signal, &found[i], nullptr);
        replaced[i] = false;
    }
    policySet = terminalPolicySet = false;
}

HandledSignalsHeld::HandledSignalsHeld() {
    const sigset_t handled = handledSignals();
    ::sigprocmask(SIG_BLOCK, &handled, &before_);
}

HandledSignalsHeld::~HandledSignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace platform::linux_host
