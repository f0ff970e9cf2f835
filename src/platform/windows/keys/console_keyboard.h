// The keyboard on the Windows console: key event records read from the
// console's input (CONIN$), made into PC keys (key_records.h) and kept, in
// the order typed, in a type-ahead buffer. Other records (focus, menu,
// mouse, window size) are read and dropped.
//
// The break (Ctrl+C and Ctrl+Break, which come through the console control
// handler) goes into the buffer behind the keys read before it: a wait for a
// key wakes for it as for a record. Input that cannot be read throws
// KeyboardFailed, once; after it no key comes.
#pragma once

#include <windows.h>

#include <deque>

#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/windows/keys/key_records.h"
#include "platform/windows/process/control_events.h"

namespace platform::windows_host {

class ConsoleKeyboard final : public Keyboard {
public:
    // Reads the console input (which stays the caller's) and presents the view before every wait.
    ConsoleKeyboard(HANDLE input, Terminal& view, ControlEvents& events);

    bool keyWaiting() override;
    Key takeKey() override;
    void discardTypeAhead() override;

private:
    void collect();
    [[noreturn]] void fail(DWORD error);

    HANDLE input_;
    Terminal& view_;
    ControlEvents& events_;
    KeyRecords records_;
    std::deque<Key> keys_;
    bool ended_ = false;  // the console input failed: no key comes any more
};

}  // namespace platform::windows_host
