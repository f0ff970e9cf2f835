#include "platform/linux/terminal_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <string_view>

#include "platform/linux/escape_sequences.h"
#include "platform/linux/linux_standard_streams.h"

namespace platform::linux_host {

namespace {

constexpr int kMinimumColumns = 40;
constexpr int kMinimumRows = 8;

// What the signal handlers reach. Everything is set before the handlers are
// installed and stays unchanged while they are.
struct HandlerState {
    volatile std::sig_atomic_t inForce = 0;  // the terminal is ours to put back
    volatile std::sig_atomic_t redrawWanted = 0;
    int fd = -1;
    int wakeWrite = -1;
    termios found{};
    termios raw{};
    int foundFlags = 0;
};

HandlerState handlerState;

// Signals that end the program: it puts the terminal back and dies of them.
constexpr std::array kEndingSignals{SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array kFaultSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::array kHandledSignals{SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV, SIGBUS,  SIGFPE,
                                     SIGILL,  SIGABRT, SIGTSTP, SIGCONT, SIGWINCH};

// The dispositions found at start, put back at the end (0: left as found).
std::array<struct sigaction, kHandledSignals.size()> previousActions{};
std::array<bool, kHandledSignals.size()> replaced{};

// Writes all bytes from a signal handler (async-signal-safe).
void writeFromHandler(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Puts the terminal back as it was found (async-signal-safe).
void putTerminalBack() {
    writeFromHandler(handlerState.fd, escape::kPutBack.data(), escape::kPutBack.size());
    ::tcsetattr(handlerState.fd, TCSADRAIN, &handlerState.found);
    ::fcntl(handlerState.fd, F_SETFL, handlerState.foundFlags);
}

// Raw mode (async-signal-safe).
void enterRawMode() { ::tcsetattr(handlerState.fd, TCSADRAIN, &handlerState.raw); }

// Notes that the screen must be drawn again and wakes a wait for a key.
void wantRedraw() {
    handlerState.redrawWanted = 1;
    const char wake = 0;
    writeFromHandler(handlerState.wakeWrite, &wake, 1);
}

void setDisposition(int signal, void (*handler)(int));

// SIGTERM, SIGHUP, SIGQUIT and the faults: put the terminal back, then die of
// the same signal, which is delivered with its default action once the handler
// returns (a fault that recurs on return does the same).
void onEndingSignal(int signal) {
    if (handlerState.inForce) putTerminalBack();
    setDisposition(signal, SIG_DFL);
    ::raise(signal);
}

// SIGTSTP: put the terminal back and stop; raw again once continued.
void onStopSignal(int signal) {
    const int savedErrno = errno;
    if (handlerState.inForce) putTerminalBack();
    setDisposition(signal, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(signal);  // the program stops here
    ::sigprocmask(SIG_BLOCK, &stop, nullptr);
    setDisposition(signal, onStopSignal);
    // Continued, or the stop was refused (an orphaned process group).
    if (handlerState.inForce) {
        enterRawMode();
        wantRedraw();
    }
    errno = savedErrno;
}

// SIGCONT: raw mode again and the whole screen drawn again.
void onContinue(int) {
    const int savedErrno = errno;
    if (handlerState.inForce) {
        enterRawMode();
        wantRedraw();
    }
    errno = savedErrno;
}

// SIGWINCH: the screen is drawn again (its size never changes).
void onResize(int) {
    const int savedErrno = errno;
    if (handlerState.inForce) wantRedraw();
    errno = savedErrno;
}

// Every handler runs with all the handled signals blocked, so none nests in another.
void setDisposition(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int other : kHandledSignals) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

template <std::size_t N>
bool isOneOf(int signal, const std::array<int, N>& signals) {
    for (int s : signals)
        if (s == signal) return true;
    return false;
}

// Installs the handlers. A signal that was ignored when the program started
// (SIGHUP under nohup, SIGQUIT for a background job) stays ignored, except the
// faults, which cannot be ignored in any useful way.
void installHandlers() {
    for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
        const int signal = kHandledSignals[i];
        ::sigaction(signal, nullptr, &previousActions[i]);
        const bool ignored = previousActions[i].sa_handler == SIG_IGN;
        if (ignored && !isOneOf(signal, kFaultSignals) && signal != SIGCONT && signal != SIGWINCH) continue;
        replaced[i] = true;
        if (isOneOf(signal, kEndingSignals) || isOneOf(signal, kFaultSignals))
            setDisposition(signal, onEndingSignal);
        else if (signal == SIGTSTP)
            setDisposition(signal, onStopSignal);
        else if (signal == SIGCONT)
            setDisposition(signal, onContinue);
        else
            setDisposition(signal, onResize);
    }
}

void removeHandlers() {
    for (std::size_t i = 0; i < kHandledSignals.size(); ++i) {
        if (replaced[i]) ::sigaction(kHandledSignals[i], &previousActions[i], nullptr);
        replaced[i] = false;
    }
}

// Raw mode: bytes as typed, at once, unechoed; output unchanged; reads return
// what has arrived without waiting (the keyboard waits with poll).
termios rawFrom(const termios& found) {
    termios raw = found;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    return raw;
}

}  // namespace

std::size_t bytesTypedWithEnterAsLineFeed(int fd, const termios& found) {
    if ((found.c_iflag & ICRNL) == 0 || (found.c_iflag & IGNCR) != 0) return 0;
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
    return static_cast<std::size_t>(waiting);
}

ScreenChoice chooseScreen(int columns, int rows) {
    ScreenChoice choice;
    if (columns == 0 && rows == 0) return choice;
    choice.width = columns >= 80 ? 80 : 40;
    choice.height = rows;
    if (columns < kMinimumColumns || rows < kMinimumRows)
        choice.problem = "the terminal is too small (" + std::to_string(columns) + " columns, " + std::to_string(rows) +
                         " rows); it needs at least 40 columns and 8 rows";
    return choice;
}

TerminalSession::TerminalSession() {
    assert(!handlerState.inForce && "one terminal session at a time");
    // Known with a terminal or without one: the locale decides redirected text too.
    profile_ = readTerminalProfile(kDefaultEraseByte);
    fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return;  // no controlling terminal: the display memory alone, 80 x 25
    winsize size{};
    if (::ioctl(fd_, TIOCGWINSZ, &size) != 0) size = winsize{};
    screen_ = chooseScreen(size.ws_col, size.ws_row);
    terminalColumns_ = size.ws_col;
    termios found{};
    const int flags = ::fcntl(fd_, F_GETFL);
    int wake[2] = {-1, -1};
    if (screen_.problem || ::tcgetattr(fd_, &found) != 0 || flags < 0 || ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Too small (or not usable): the terminal is left untouched.
        ::close(fd_);
        fd_ = -1;
        if (!screen_.problem) screen_ = ScreenChoice{};
        return;
    }
    wakeRead_ = wake[0];
    profile_.eraseByte = found.c_cc[VERASE];

    handlerState.fd = fd_;
    handlerState.wakeWrite = wake[1];
    handlerState.found = found;
    handlerState.raw = rawFrom(found);
    handlerState.foundFlags = flags;
    handlerState.redrawWanted = 0;
    handlerState.inForce = 1;
    installHandlers();
    enterRawMode();
    typedAheadWithEnterAsLineFeed_ = bytesTypedWithEnterAsLineFeed(fd_, found);
    bytesReadAhead_ = askTerminalWhatItsEntryLeavesOpen(profile_, fd_);
    active_ = true;
}

TerminalSession::~TerminalSession() { end(); }

bool TerminalSession::takeRedrawRequest() {
    if (!active_) return false;
    char drained[64];
    while (::read(wakeRead_, drained, sizeof drained) > 0) {
    }
    if (!handlerState.redrawWanted) return false;
    handlerState.redrawWanted = 0;
    return true;
}

void TerminalSession::write(std::string_view bytes) {
    // A terminal that has gone (hung up) takes nothing; the program ends as it would.
    if (fd_ >= 0) writeAll(fd_, bytes);
}

void TerminalSession::end() {
    if (!active_) return;
    active_ = false;
    // No handler may run between putting the terminal back and removing the
    // handlers; a signal that comes meanwhile acts when they are gone.
    sigset_t handled, before;
    sigemptyset(&handled);
    for (int signal : kHandledSignals) sigaddset(&handled, signal);
    ::sigprocmask(SIG_BLOCK, &handled, &before);
    ::tcsetattr(fd_, TCSADRAIN, &handlerState.found);
    ::fcntl(fd_, F_SETFL, handlerState.foundFlags);
    handlerState.inForce = 0;
    removeHandlers();
    ::close(handlerState.wakeWrite);
    ::close(wakeRead_);
    handlerState.wakeWrite = wakeRead_ = -1;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace platform::linux_host
