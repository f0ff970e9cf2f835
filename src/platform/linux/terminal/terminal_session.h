// The terminal for the length of the program.
//
// At start the session opens the controlling terminal (/dev/tty) or, in a
// session that has none (setsid, some script runners), the terminal given on
// the standard streams. It takes the screen size once (W is 80 when the
// terminal has at least 80 columns, else 40; H is its row count) and, when
// the terminal is big enough, puts it in raw mode (raw_mode.h) and its keypad
// in the transmit mode of its entry (smkx), as programs that read the keys by
// terminfo do, so that the keys come as the entry names them. What it found
// (the terminal settings and the descriptor flags) is put back when the
// session ends, the keypad out of its transmit mode (rmkx) with them, and
// also from the signal handlers of the signal policy (signal_policy.h),
// through the async-signal-safe functions below: those put-backs also send a
// string built at start that resets the scroll region, the colours, the
// keypad and the cursor, its style and colour too once the program has
// changed them (the renderer does the same, with the cursor in its place, at
// a normal ending). A continue after a stop enters both modes again.
//
// After SIGCONT and SIGWINCH the screen must be drawn again. The handlers only
// note it and make wakeFd readable; the renderer asks takeRedrawRequest at its
// next present, and a wait for a key polls wakeFd beside the terminal so that
// it presents at once.
//
// At start the session also reads the terminal's profile (the locale, the
// terminfo entry, the erase character) and, where the profile leaves open what
// the terminal can do, asks the terminal itself once raw mode is in force;
// keys typed while it waits for the answer are kept for the keyboard.
//
// Keys typed before the program started (before raw mode) wait in the
// terminal as the settings found then made them: where those turned the
// Enter key's carriage return into a line feed (ICRNL), the session notes how
// many bytes were waiting when raw mode began, so that the keyboard takes the
// line feeds among them as the Enter they were.
//
// Where the keys come from the terminal but standard output goes elsewhere
// (a pipe, a file), or where the terminal's entry cannot move the cursor
// (TERM=dumb), the terminal is shared with other programs or can do no more
// than a teletype: the session is a line device then (the platform draws on
// it with the line device's view, line/line_device_view.h). It asks the
// terminal nothing, and a put-back after a signal sends no control sequence
// but the keypad's own mode back (where the entry has one; TERM=dumb has
// none) and the cursor's own style once the view has set it, and a line end
// where the cursor's row holds something, so that the shell's prompt comes
// on a fresh row.
//
// There is one terminal, so at most one session exists at a time.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/process/wake_pipe.h"
#include "platform/linux/terminal/put_back_string.h"
#include "platform/linux/terminal/terminal_profile.h"
#include "platform/linux/terminal/window_size.h"

namespace platform::linux_host {

// The screen the program gets on a terminal of a given size.
struct ScreenChoice {
    int width = 80;
    int height = 25;
    std::optional<std::string> problem;  // the terminal is too small: the one-line reason
};

// W x H for a terminal of columns x rows; a size of 0 x 0 is one the terminal
// does not know, which gets the standard 80 x 25.
ScreenChoice chooseScreen(int columns, int rows);

// The bytes waiting on terminal fd, which has just entered raw mode, when the
// settings found before turned a carriage return into a line feed as it was
// typed (ICRNL, and IGNCR did not drop it first); 0 otherwise.
std::size_t bytesTypedWithEnterAsLineFeed(int fd, const termios& found);

class TerminalSession {
public:
    // Opens the terminal, takes its size and, unless it is too small, enters
    // raw mode; from then on the signal handlers put the terminal back.
    TerminalSession();
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Whether the program draws on a terminal (one exists and is big enough).
    bool active() const { return active_; }
    // Whether the terminal is driven as a line device.
    bool lineDevice() const { return lineDevice_; }
    // Why the program cannot start on this terminal, or nothing.
    const std::optional<std::string>& startProblem() const { return screen_.problem; }
    // The screen size: W x H of the terminal, or 80 x 25 without one.
    int width() const { return screen_.width; }
    int height() const { return screen_.height; }
    // The terminal's own column count at start (0 when it did not say).
    int terminalColumns() const { return terminalColumns_; }
    // What the terminal is and can do, found once at start; its locale's
    // encoding also without a terminal.
    const TerminalProfile& profile() const { return profile_; }

    // The terminal's descriptor (read and write), -1 without a terminal.
    int ttyFd() const { return fd_; }
    // Readable when a redraw is wanted; a wait for a key polls it beside ttyFd
    // and presents the screen when it becomes readable. -1 without a terminal.
    int wakeFd() const { return active_ ? wake_->readEnd() : -1; }
    // Whether a redraw was wanted since the last call (after SIGCONT or
    // SIGWINCH); empties wakeFd.
    bool takeRedrawRequest();
    // Whether takeRedrawRequest would say so, without a system call.
    bool redrawRequested() const;
    // The window's size now (TIOCGWINSZ); 0 x 0 when the terminal does not say.
    WindowSize windowSize() const;
    // The program has changed the cursor's style or colour: a put-back after
    // a signal resets them too.
    void noteCursorLookChanged();
    // The first window row below the program's last line (0: none): a
    // put-back after a signal erases from there in the terminal's own
    // colours, as the renderer's ending does.
    void noteRowsBelowLastLine(int windowRow);
    // On a line device: whether the cursor's row holds something, so that a
    // put-back after a signal owes the shell a line end.
    void noteLineBegun(bool begun);
    // On a line device: whether a stop has handed the terminal to the shell
    // since the last call, the cursor's row ended first.
    bool takeLineBroken();
    // How many bytes, typed before raw mode began, were waiting with the Enter
    // key's carriage return turned into a line feed; 0 when none or when the
    // settings found kept carriage returns as they were.
    std::size_t typedAheadWithEnterAsLineFeed() const { return typedAheadWithEnterAsLineFeed_; }
    // Bytes typed ahead that the session read while it asked the terminal
    // about itself at start; they come before anything the keyboard reads.
    const std::string& bytesReadAhead() const { return bytesReadAhead_; }

    // Writes bytes to the terminal, across short writes and interruptions.
    void write(std::string_view bytes);
    // Puts the terminal back as it was found; the signal handlers leave it
    // alone from then on. Further calls do nothing.
    void end();

private:
    // What the signal handlers send to put the terminal back (put_back_string.h).
    PutBackString putBackString() const;

    int fd_ = -1;
    std::optional<WakePipe> wake_;  // made when there is a terminal
    bool active_ = false;
    bool lineDevice_ = false;
    ScreenChoice screen_;
    int terminalColumns_ = 0;
    TerminalProfile profile_;
    std::size_t typedAheadWithEnterAsLineFeed_ = 0;
    std::string bytesReadAhead_;
};

// What the signal policy's handlers do to the terminal of the session in
// force; each is async-signal-safe and does nothing while no session is.
// The terminal as it was found, with the put-back string first:
void putTerminalBackFromSignal();
// Raw mode and the keypad's transmit mode again (continued after a stop):
void makeTerminalRawFromSignal();
// The screen drawn again at the next present, and a waiting keyboard woken:
void wantRedrawFromSignal();

}  // namespace platform::linux_host
