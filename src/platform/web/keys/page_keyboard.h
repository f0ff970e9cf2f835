// The keyboard of the page. The page turns its key events (and pasted text)
// into PC keys and keeps them in a buffer, in page_keyboard.js; this side
// takes them from there.
//
// A wait for a key must not stop the page, whose own events bring the key.
// The program runs on the page's thread, and the wait unwinds the program's
// stack to the browser and rewinds it when the key comes (emscripten's
// Asyncify). A worker blocked in Atomics.wait would need a SharedArrayBuffer,
// which browsers give only to pages served with cross-origin isolation
// headers; Asyncify works on any static host.
#pragma once

#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace platform::web_host {

class PageKeyboard final : public Keyboard {
public:
    explicit PageKeyboard(Terminal& screen) : screen_(screen) {}

    bool keyWaiting() override;
    Key takeKey() override;
    void discardTypeAhead() override;

private:
    Terminal& screen_;
};

// A key as the page hands it over: the character code in the low byte, the
// scan code in the next one.
constexpr Key keyOfCode(int code) {
    return Key{static_cast<std::uint8_t>(code & 0xFF), static_cast<ScanCode>((code >> 8) & 0xFF)};
}

}  // namespace platform::web_host
