#include "platform/windows/keys/console_keyboard.h"

#include <array>

namespace platform::windows_host {

ConsoleKeyboard::ConsoleKeyboard(HANDLE input, Terminal& view, ControlEvents& events)
    : input_(input), view_(view), events_(events) {}

// Reads every record waiting, without waiting for more, and then the break.
void ConsoleKeyboard::collect() {
    std::array<INPUT_RECORD, 64> records;
    while (!ended_) {
        DWORD waiting = 0;
        if (!::GetNumberOfConsoleInputEvents(input_, &waiting)) {
            ended_ = true;
            break;
        }
        if (waiting == 0) break;
        DWORD read = 0;
        if (!::ReadConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &read) || read == 0) {
            ended_ = true;
            break;
        }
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
        // A console that has gone gives no key any more: the break ends the wait.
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
