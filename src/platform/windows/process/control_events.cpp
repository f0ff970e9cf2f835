#include "platform/windows/process/control_events.h"

namespace platform::windows_host {

namespace {

// How Windows ends a console program by Ctrl+C or the closing of its window.
constexpr UINT kControlCExit = 0xC000013A;

ControlEvents* installed = nullptr;

BOOL WINAPI controlHandler(DWORD event) {
    ControlEvents* events = installed;
    return events != nullptr && events->handle(event) ? TRUE : FALSE;
}

}  // namespace

std::mutex& consoleLock() {
    static std::mutex lock;
    return lock;
}

ControlEvents::ControlEvents() : breakEvent_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    installed = this;
    ::SetConsoleCtrlHandler(controlHandler, TRUE);
}

ControlEvents::~ControlEvents() {
    ::SetConsoleCtrlHandler(controlHandler, FALSE);
    installed = nullptr;
    if (breakEvent_ != nullptr) ::CloseHandle(breakEvent_);
}

bool ControlEvents::takeBreak() {
    if (!breakCame_.exchange(false)) return false;
    if (breakEvent_ != nullptr) ::ResetEvent(breakEvent_);
    return true;
}

bool ControlEvents::handle(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            if (!keyboardTakesBreak_) endProgram();
            breakCame_ = true;
            if (breakEvent_ != nullptr) ::SetEvent(breakEvent_);
            return true;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            endProgram();
        default:
            return false;
    }
}

void ControlEvents::endProgram() {
    consoleLock().lock();
    if (ending_) ending_();
    // The lock stays held: nothing of the program may touch the console any more.
    ::ExitProcess(kControlCExit);
}

}  // namespace platform::windows_host
