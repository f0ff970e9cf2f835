#include "platform/windows/keys/console_keyboard.h"

#include <array>
#include <string>

namespace platform::windows_host {

ConsoleKeyboard::ConsoleKeyboard(HANDLE input, Terminal& view, ControlEvents& events)
    : input_(input), view_(view), events_(events) {}

// The console's input could not be read: no key comes any more, and the
// program ends with the line that says why.
void ConsoleKeyboard::fail(DWORD error) {
    ended_ = true;
    throw KeyboardFailed{"quendrilvasteum: cannot read the keys of the console: Windows error " +
                         std::to_string(error)};
}

// Reads every record waiting, without waiting for more, and then the break.
void ConsoleKeyboard::collect() {
    std::array<INPUT_RECORD, 64> records;
    while (!ended_) {
        DWORD waiting = 0;
        if (!::GetNumberOfConsoleInputEvents(input_, &waiting)) fail(::GetLastError());
        if (waiting == 0) break;
        DWORD read = 0;
        if (!::ReadConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &read))
            fail(::GetLastError());
        for (DWORD n = 0; n < read; ++n)
            if (records[n].EventType == KEY_EVENT) records_.take(records[n].Event.KeyEvent, keys_);
    }
    if (events_.takeBreak()) keys_.push_back(Key::ctrlBreak());
}

bool ConsoleKeyboard::keyWaiting() {
    collect();
    return !keys_.empty();
}

Key ConsoleKeyboard::takeKey() {
    view_.present();
    for (;;) {
        collect();
        if (!keys_.empty()) {
            const Key key = keys_.front();
            keys_.pop_front();
            return key;
        }
        // After a failed read no key comes any more: the break ends the wait.
        if (ended_) return Key::ctrlBreak();
        const HANDLE wakes[] = {input_, events_.breakEvent()};
        ::WaitForMultipleObjects(2, wakes, FALSE, INFINITE);
    }
}

void ConsoleKeyboard::discardTypeAhead() {
    collect();
    keys_.clear();
}

}  // namespace platform::windows_host
