// The console while the program draws on it.
//
// At start the width of the console's window decides the screen's: 80
// columns when the window has at least 80, else 40 when it has at least 40
// (a narrower window is a start problem); the screen has 25 rows. The program
// draws in a screen buffer of its own, of exactly that size, made the active
// one, its window the whole buffer where the console allows that (otherwise
// the window scrolls over it). The console's input is set to processed input
// alone: keys come as key events, not as edited lines, and Ctrl+C comes as
// the control event.
//
// At every ending putBack makes the console's own screen buffer active again,
// untouched: its mode, cursor, window and buffer size, and what its window
// showed before; and the input mode comes back as it was found.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace platform::windows_host {

class ConsoleSession {
public:
    static constexpr int kRows = 25;

    // Takes the console over when standard input or output is the console.
    ConsoleSession();
    ~ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

    // Whether the program draws on the console.
    bool active() const { return buffer_ != INVALID_HANDLE_VALUE; }
    // Why the program cannot start on this console (a window too narrow), or nothing.
    const std::optional<std::string>& startProblem() const { return startProblem_; }

    int width() const { return width_; }
    int height() const { return kRows; }
    // The program's screen buffer, and the console's input (CONIN$).
    HANDLE screenBuffer() const { return buffer_; }
    HANDLE input() const { return input_; }

    // The console as it was found; later calls do nothing. The caller holds
    // the console lock, or is the only thread left. The handles stay open
    // (another thread may still wait on the input) until the session ends.
    void putBack();

private:
    void takeOver(const CONSOLE_SCREEN_BUFFER_INFO& found);

    HANDLE original_ = INVALID_HANDLE_VALUE;  // the console's active screen buffer at start
    HANDLE buffer_ = INVALID_HANDLE_VALUE;    // the program's own
    HANDLE input_ = INVALID_HANDLE_VALUE;
    DWORD inputMode_ = 0;
    bool inputModeSet_ = false;
    bool putBack_ = false;
    int width_ = 80;
    std::optional<std::string> startProblem_;
};

}  // namespace platform::windows_host
