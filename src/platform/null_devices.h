// The devices of a machine without a terminal: a view that shows nothing and
// a keyboard from which no key ever comes. The program runs on them when it
// has no terminal at all (both standard streams redirected, no controlling
// terminal), and so do the benchmarks that measure the program alone.
#pragma once

#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace platform {

// The view when there is no terminal: the display memory alone.
class NoTerminal final : public Terminal {
public:
    void present() override {}
    void bell() override {}
};

// The keyboard when there is no terminal: no key is ever waiting, and a wait
// for one ends at once with Ctrl+Break, so that the program cannot hang on it.
class NoKeyboard final : public Keyboard {
public:
    bool keyWaiting() override { return false; }
    Key takeKey() override { return Key::ctrlBreak(); }
    void discardTypeAhead() override {}
};

}  // namespace platform
