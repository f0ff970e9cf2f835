// The console's control events, which the console control handler receives
// on a thread of its own: Ctrl+C and Ctrl+Break are the break; closing the
// window (and the end of the user's session) is the hang-up.
//
// The break is noted and an event object set, so that a wait for a key wakes
// and takes it as the next key, after the keys typed before it. Where no
// keyboard takes it (standard input and output both redirected), the break
// ends the program as the hang-up does.
//
// The hang-up ends the program from the handler's thread: the ending given
// (the console put back, what waits for a redirected standard output written
// out) runs under the console lock, so that it never meets the program's own
// thread half way through a change of the console, and the process ends with
// STATUS_CONTROL_C_EXIT, as Windows ends a console program that handles none
// of these events.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>

namespace platform::windows_host {

// Held by whoever changes the console or writes out standard output, and by
// the hang-up's ending.
std::mutex& consoleLock();

class ControlEvents {
public:
    // Installs the handler; one instance at a time.
    ControlEvents();
    ~ControlEvents();
    ControlEvents(const ControlEvents&) = delete;
    ControlEvents& operator=(const ControlEvents&) = delete;

    // Set while a break is waiting to be taken; a wait for a key watches it.
    HANDLE breakEvent() const { return breakEvent_; }
    // Whether a break came since the last call (and the event is reset).
    bool takeBreak();
    // Whether a keyboard takes the break; without one the break ends the program.
    void setKeyboardTakesBreak(bool takes) { keyboardTakesBreak_ = takes; }
    // What the program does when it ends by a control event, called with the console lock held.
    void setEnding(std::function<void()> ending) {
        const std::lock_guard<std::mutex> held(consoleLock());
        ending_ = std::move(ending);
    }

    // What the handler does with an event: true when it has taken it.
    // (Ends the process for the events that end the program.)
    bool handle(DWORD event);

private:
    [[noreturn]] void endProgram();

    HANDLE breakEvent_;
    std::atomic<bool> breakCame_{false};
    std::atomic<bool> keyboardTakesBreak_{false};
    std::function<void()> ending_;
};

}  // namespace platform::windows_host
