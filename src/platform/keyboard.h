// The PC keyboard: keys as the BIOS gives them, a character code and a scan
// code. A key whose character code is 0 is an extended key told by its scan
// code; the code 0000h is Ctrl+Break.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Scan codes of the extended keys the program tells apart.
enum class ScanCode : std::uint8_t {
    None = 0x00,
    ShiftTab = 0x0F,
    F1 = 0x3B,
    F2 = 0x3C,
    F3 = 0x3D,
    F4 = 0x3E,
    F5 = 0x3F,
    F6 = 0x40,
    F7 = 0x41,
    F8 = 0x42,
    F9 = 0x43,
    F10 = 0x44,
    Home = 0x47,
    Up = 0x48,
    PageUp = 0x49,
    Left = 0x4B,
    Right = 0x4D,
    End = 0x4F,
    Down = 0x50,
    PageDown = 0x51,
    Insert = 0x52,
    Delete = 0x53,
    CtrlLeft = 0x73,
    CtrlRight = 0x74,
    CtrlEnd = 0x75,
    CtrlPageDown = 0x76,
    CtrlHome = 0x77,
    F11 = 0x85,
    F12 = 0x86,
    // Any other extended key: a key without a use in this program (Alt combinations and the like).
    Unassigned = 0xFF,
};

struct Key {
    std::uint8_t character = 0;
    ScanCode scan = ScanCode::None;

    static constexpr Key typed(std::uint8_t character) { return Key{character, ScanCode::None}; }
    static constexpr Key extended(ScanCode scan) { return Key{0, scan}; }
    static constexpr Key ctrlBreak() { return Key{0, ScanCode::None}; }

    constexpr bool isCtrlBreak() const { return character == 0 && scan == ScanCode::None; }
    constexpr bool isExtended() const { return character == 0 && scan != ScanCode::None; }

    friend constexpr bool operator==(const Key&, const Key&) = default;
};

// The keyboard could not be read: an error of the host's terminal other than
// its hang-up. The program cannot go on without its keys, and the failure may
// come from any wait for a key, so it travels as an exception, as a refused
// standard output does, to the program's top: that closes the channels,
// shows the line on standard error and ends with the run-time error's exit
// code. A keyboard throws it once; after it, no key comes.
struct KeyboardFailed {
    std::string line;  // the one line for standard error
};

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Whether a key is waiting (BIOS 01h); the key stays in the buffer. Never blocks.
    virtual bool keyWaiting() = 0;
    // Takes the next key, waiting for one (BIOS 00h). The screen is presented first.
    virtual Key takeKey() = 0;
    // Empties the keyboard buffer (keys typed ahead are dropped).
    virtual void discardTypeAhead() = 0;
};

}  // namespace platform
