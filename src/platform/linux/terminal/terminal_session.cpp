#include "platform/linux/terminal/terminal_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <string_view>

#include "platform/linux/process/descriptor_writes.h"
#include "platform/linux/process/linux_standard_streams.h"
#include "platform/linux/process/signal_policy.h"
#include "platform/linux/screen/escape_sequences.h"
#include "platform/linux/terminal/put_back_string.h"
#include "platform/linux/terminal/raw_mode.h"

namespace platform::linux_host {

namespace {

constexpr int kMinimumColumns = 40;
constexpr int kMinimumRows = 8;

// What the signal handlers reach. Everything is set before inForce and stays
// unchanged while it holds.
struct HandlerState {
    volatile std::sig_atomic_t inForce = 0;  // the terminal is ours to put back
    volatile std::sig_atomic_t redrawWanted = 0;
    int fd = -1;
    int wakeWrite = -1;
    termios found{};
    termios raw{};
    int foundFlags = 0;
    PutBackString putBack;
    escape::ShortSequence keypadTransmit;
    volatile std::sig_atomic_t cursorLookChanged = 0;
    volatile std::sig_atomic_t rowsBelowLastLine = 0;
    // A line device: its own put-back string (put_back_string.h), and a line end owed.
    bool lineDevice = false;
    volatile std::sig_atomic_t lineBegun = 0;
    volatile std::sig_atomic_t lineBroken = 0;
};

HandlerState handlerState;

// Raw mode, and the keypad in its transmit mode (async-signal-safe).
void enterRawMode() {
    ::tcsetattr(handlerState.fd, TCSADRAIN, &handlerState.raw);
    writeAll(handlerState.fd, handlerState.keypadTransmit.data(), handlerState.keypadTransmit.size());
}

// A terminal of the program's own, for reading and writing, opened on the
// name of a standard stream that is a terminal; a copy of that stream when
// the name cannot be opened but the stream is open both ways. -1 when none.
int terminalOfStandardStream(int stream) {
    if (::isatty(stream) != 1) return -1;
    if (const char* name = ::ttyname(stream)) {
        const int fd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) return fd;
    }
    const int flags = ::fcntl(stream, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) != O_RDWR) return -1;
    return ::fcntl(stream, F_DUPFD_CLOEXEC, 3);
}

// The terminal the program draws on: the controlling terminal, or, in a
// session without one (setsid, some script runners), the terminal it was
// given on its standard streams, standard input's first since that is where
// the keys come from. -1 without a terminal.
int openTerminal() {
    const int controlling = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (controlling >= 0) return controlling;
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        const int fd = terminalOfStandardStream(stream);
        if (fd >= 0) return fd;
    }
    return -1;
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
    // Known with a terminal or without one: the locale decides redirected
    // text too. The rest of the profile is read once a terminal is used.
    profile_.facts.utf8 = localeSpeaksUtf8();
    fd_ = openTerminal();
    if (fd_ < 0) return;  // no terminal: the display memory alone, 80 x 25
    winsize size{};
    if (::ioctl(fd_, TIOCGWINSZ, &size) != 0) size = winsize{};
    screen_ = chooseScreen(size.ws_col, size.ws_row);
    terminalColumns_ = size.ws_col;
    termios found{};
    const int flags = ::fcntl(fd_, F_GETFL);
    if (screen_.problem || ::tcgetattr(fd_, &found) != 0 || flags < 0 || wake_.emplace().readEnd() < 0) {
        // Too small (or not usable): the terminal is left untouched.
        ::close(fd_);
        fd_ = -1;
        wake_.reset();
        if (!screen_.problem) screen_ = ScreenChoice{};
        return;
    }
    profile_ = readTerminalProfile(found.c_cc[VERASE]);
    lineDevice_ = profile_.cannotMoveCursor || (standardInputIsConsole() && !standardOutputIsConsole());

    handlerState.fd = fd_;
    handlerState.wakeWrite = wake_->writeEnd();
    handlerState.found = found;
    handlerState.raw = rawModeFrom(found);
    handlerState.foundFlags = flags;
    handlerState.putBack = putBackString();
    handlerState.keypadTransmit = profile_.keypadTransmit;
    handlerState.cursorLookChanged = 0;
    handlerState.rowsBelowLastLine = 0;
    handlerState.redrawWanted = 0;
    handlerState.lineDevice = lineDevice_;
    handlerState.lineBegun = 0;
    handlerState.lineBroken = 0;
    // A stop, a continue and a resize matter only now that there is a terminal to put back and draw on.
    setTerminalSignalPolicy();
    {
        HandledSignalsHeld held;
        handlerState.inForce = 1;
        enterRawMode();
    }
    typedAheadWithEnterAsLineFeed_ = bytesTypedWithEnterAsLineFeed(fd_, found);
    // A line device is asked nothing (terminal_questions.h).
    bytesReadAhead_ = askTerminalWhatItsEntryLeavesOpen(profile_, fd_, lineDevice_);
    {
        // The answers may have told how the cursor's colour is put back.
        HandledSignalsHeld held;
        handlerState.putBack = putBackString();
    }
    active_ = true;
}

TerminalSession::~TerminalSession() { end(); }

PutBackString TerminalSession::putBackString() const {
    return lineDevice_ ? lineDevicePutBackFor(profile_.facts, profile_.keypadLocal)
                       : putBackStringFor(profile_.facts, profile_.keypadLocal);
}

WindowSize TerminalSession::windowSize() const {
    winsize size{};
    if (fd_ < 0 || ::ioctl(fd_, TIOCGWINSZ, &size) != 0) return WindowSize{};
    return WindowSize{size.ws_col, size.ws_row};
}

bool TerminalSession::redrawRequested() const { return active_ && handlerState.redrawWanted != 0; }

void TerminalSession::noteCursorLookChanged() { handlerState.cursorLookChanged = 1; }

void TerminalSession::noteRowsBelowLastLine(int windowRow) { handlerState.rowsBelowLastLine = windowRow; }

bool TerminalSession::takeRedrawRequest() {
    if (!active_) return false;
    wake_->drain();
    if (!handlerState.redrawWanted) return false;
    handlerState.redrawWanted = 0;
    return true;
}

void TerminalSession::noteLineBegun(bool begun) { handlerState.lineBegun = begun ? 1 : 0; }

bool TerminalSession::takeLineBroken() {
    if (!active_ || !handlerState.lineBroken) return false;
    handlerState.lineBroken = 0;
    return true;
}

void putTerminalBackFromSignal() {
    if (!handlerState.inForce) return;
    const int savedErrno = errno;
    const std::string_view putBack = handlerState.putBack.sent(handlerState.cursorLookChanged != 0);
    writeAll(handlerState.fd, putBack.data(), putBack.size());
    if (handlerState.lineDevice) {
        if (handlerState.lineBegun) writeAll(handlerState.fd, escape::kNewLine.data(), escape::kNewLine.size());
        handlerState.lineBegun = 0;
        handlerState.lineBroken = 1;
    } else if (const int below = handlerState.rowsBelowLastLine; below > 0) {
        const escape::ShortSequence erase = eraseRowsBelow(below);
        writeAll(handlerState.fd, erase.data(), erase.size());
    }
    ::tcsetattr(handlerState.fd, TCSADRAIN, &handlerState.found);
    ::fcntl(handlerState.fd, F_SETFL, handlerState.foundFlags);
    errno = savedErrno;
}

void makeTerminalRawFromSignal() {
    if (handlerState.inForce) enterRawMode();
}

void wantRedrawFromSignal() {
    if (!handlerState.inForce) return;
    handlerState.redrawWanted = 1;
    WakePipe::wake(handlerState.wakeWrite);
}

void TerminalSession::write(std::string_view bytes) {
    // A terminal that has gone (hung up) takes nothing; the program ends as it would.
    if (fd_ >= 0) writeAll(fd_, bytes);
}

void TerminalSession::end() {
    if (!active_) return;
    active_ = false;
    {
        // No handler may run while the terminal is being put back; a signal
        // that comes meanwhile acts once the session is no longer in force.
        HandledSignalsHeld held;
        writeAll(fd_, profile_.keypadLocal.data(), profile_.keypadLocal.size());
        ::tcsetattr(fd_, TCSADRAIN, &handlerState.found);
        ::fcntl(fd_, F_SETFL, handlerState.foundFlags);
        handlerState.inForce = 0;
        handlerState.wakeWrite = -1;
    }
    wake_.reset();
    ::close(fd_);
    fd_ = -1;
}

}  // namespace platform::linux_host
