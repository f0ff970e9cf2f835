#include "platform/windows/keys/key_records.h"

#include <optional>

#include "platform/code_page_437.h"

namespace platform::windows_host {

namespace {

constexpr DWORD kAlt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
constexpr Key kWithoutUse = Key::extended(ScanCode::Unassigned);

// What a record makes: a key, no key at all, or the Pause.
struct Made {
    enum class Kind { Key, Nothing, Pause } kind;
    Key key{};
};
constexpr Made key(Key k) { return Made{Made::Kind::Key, k}; }
constexpr Made nothing() { return Made{Made::Kind::Nothing, {}}; }

// The keys told by their virtual key: the PC's make code, the key, and the key with Ctrl.
struct ExtendedKey {
    WORD virtualKey;
    WORD makeCode;
    ScanCode plain;
    ScanCode withCtrl;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {VK_LEFT, 0x4B, ScanCode::Left, ScanCode::CtrlLeft},
    {VK_RIGHT, 0x4D, ScanCode::Right, ScanCode::CtrlRight},
    {VK_HOME, 0x47, ScanCode::Home, ScanCode::CtrlHome},
    {VK_END, 0x4F, ScanCode::End, ScanCode::CtrlEnd},
    {VK_NEXT, 0x51, ScanCode::PageDown, ScanCode::CtrlPageDown},
    {VK_PRIOR, 0x49, ScanCode::PageUp, ScanCode::Unassigned},
    {VK_UP, 0x48, ScanCode::Up, ScanCode::Unassigned},
    {VK_DOWN, 0x50, ScanCode::Down, ScanCode::Unassigned},
    {VK_INSERT, 0x52, ScanCode::Insert, ScanCode::Unassigned},
    {VK_DELETE, 0x53, ScanCode::Delete, ScanCode::Unassigned},
    {VK_CLEAR, 0x4C, ScanCode::Unassigned, ScanCode::Unassigned},  // the number pad's 5 without Num Lock
    {VK_F1, 0x3B, ScanCode::F1, ScanCode::Unassigned},
    {VK_F2, 0x3C, ScanCode::F2, ScanCode::Unassigned},
    {VK_F3, 0x3D, ScanCode::F3, ScanCode::Unassigned},
    {VK_F4, 0x3E, ScanCode::F4, ScanCode::Unassigned},
    {VK_F5, 0x3F, ScanCode::F5, ScanCode::Unassigned},
    {VK_F6, 0x40, ScanCode::F6, ScanCode::Unassigned},
    {VK_F7, 0x41, ScanCode::F7, ScanCode::Unassigned},
    {VK_F8, 0x42, ScanCode::F8, ScanCode::Unassigned},
    {VK_F9, 0x43, ScanCode::F9, ScanCode::Unassigned},
    {VK_F10, 0x44, ScanCode::F10, ScanCode::Unassigned},
    {VK_F11, 0x57, ScanCode::F11, ScanCode::Unassigned},
    {VK_F12, 0x58, ScanCode::F12, ScanCode::Unassigned},
};

// The number pad's keys as they come without Num Lock (the cursor pad's too).
bool isNumberPadNavigation(WORD virtualKey) {
    switch (virtualKey) {
        case VK_INSERT:
        case VK_END:
        case VK_DOWN:
        case VK_NEXT:
        case VK_LEFT:
        case VK_CLEAR:
        case VK_RIGHT:
        case VK_HOME:
        case VK_UP:
        case VK_PRIOR:
            return true;
        default:
            return false;
    }
}

bool isNumberPadDigit(WORD virtualKey) { return virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9; }

// Keys that type nothing by themselves.
bool isNoKey(WORD virtualKey) {
    switch (virtualKey) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_LMENU:
        case VK_RMENU:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_LWIN:
        case VK_RWIN:
        case VK_APPS:
            return true;
        default:
            return false;
    }
}

// The keys whose press may be a dead key, which types nothing until the next key.
bool isPunctuation(WORD virtualKey) {
    return (virtualKey >= VK_OEM_1 && virtualKey <= VK_OEM_3) || (virtualKey >= VK_OEM_4 && virtualKey <= VK_OEM_8) ||
           virtualKey == VK_OEM_102;
}

std::optional<Key> extendedKey(const KEY_EVENT_RECORD& record) {
    const DWORD state = record.dwControlKeyState;
    for (const ExtendedKey& entry : kExtendedKeys) {
        const bool matches = record.wVirtualKeyCode != 0 ? entry.virtualKey == record.wVirtualKeyCode
                                                         : entry.makeCode == record.wVirtualScanCode;
        if (!matches) continue;
        if (state & kAlt) return kWithoutUse;
        return Key::extended((state & kCtrl) ? entry.withCtrl : entry.plain);
    }
    return std::nullopt;
}

// A key with a fixed character, which Ctrl and Shift may change.
Made fixedKey(const KEY_EVENT_RECORD& record) {
    const DWORD state = record.dwControlKeyState;
    const bool alt = (state & kAlt) != 0;
    const bool ctrl = (state & kCtrl) != 0;
    switch (record.wVirtualKeyCode) {
        case VK_ESCAPE:
            return key(alt ? kWithoutUse : Key::typed(27));
        case VK_TAB:
            if (alt || ctrl) return key(kWithoutUse);
            return key((state & SHIFT_PRESSED) ? Key::extended(ScanCode::ShiftTab) : Key::typed(9));
        case VK_RETURN:
            return key(alt ? kWithoutUse : Key::typed(ctrl ? 10 : 13));
        case VK_BACK:
            return key(alt ? kWithoutUse : Key::typed(ctrl ? 127 : 8));
        default:
            return nothing();
    }
}

// A key by the character it types.
Made characterKey(const KEY_EVENT_RECORD& record) {
    const DWORD state = record.dwControlKeyState;
    const auto character = static_cast<char32_t>(record.uChar.UnicodeChar);
    // Alt alone with a key; AltGr (right Alt and Ctrl) types its character.
    const bool altGraph = (state & RIGHT_ALT_PRESSED) && (state & kCtrl);
    if ((state & kAlt) && !altGraph) return key(kWithoutUse);
    // A character beyond the plane comes as two halves: one key without a use.
    if (character >= 0xDC00 && character <= 0xDFFF) return nothing();
    if (character >= 0xD800 && character <= 0xDBFF) return key(kWithoutUse);
    if (character < 0x20 || character == 0x7F) return key(Key::typed(static_cast<std::uint8_t>(character)));
    const auto byte = byteOfGlyph(character);
    return key(byte ? Key::typed(*byte) : kWithoutUse);
}

Made pressed(const KEY_EVENT_RECORD& record) {
    const WORD virtualKey = record.wVirtualKeyCode;
    const DWORD state = record.dwControlKeyState;
    if (virtualKey == VK_CANCEL) return key(Key::ctrlBreak());
    if (virtualKey == VK_PAUSE) return Made{Made::Kind::Pause, {}};
    if (isNoKey(virtualKey)) return nothing();
    // With Alt held, the number pad's keys compose a character.
    if ((state & kAlt) && !(state & kCtrl) &&
        (isNumberPadDigit(virtualKey) || (isNumberPadNavigation(virtualKey) && !(state & ENHANCED_KEY))))
        return nothing();
    if (const auto extended = extendedKey(record)) return key(*extended);
    if (const Made fixed = fixedKey(record); fixed.kind == Made::Kind::Key) return fixed;
    if (record.uChar.UnicodeChar != 0) return characterKey(record);
    if (isPunctuation(virtualKey)) return nothing();
    return key(kWithoutUse);
}

}  // namespace

void KeyRecords::take(const KEY_EVENT_RECORD& record, std::deque<Key>& keys) {
    Made made = nothing();
    if (record.bKeyDown) {
        made = pressed(record);
    } else if (record.wVirtualKeyCode == VK_MENU && record.uChar.UnicodeChar != 0) {
        // The end of an Alt composition: its character, Alt no longer held.
        KEY_EVENT_RECORD composed = record;
        composed.dwControlKeyState &= ~kAlt;
        made = characterKey(composed);
    }
    if (made.kind == Made::Kind::Nothing) return;
    if (made.kind == Made::Kind::Pause) {
        paused_ = true;
        return;
    }
    const int count = record.bKeyDown ? std::max<int>(record.wRepeatCount, 1) : 1;
    for (int n = 0; n < count; ++n) {
        if (paused_) {
            paused_ = false;
            continue;
        }
        keys.push_back(made.key);
    }
}

}  // namespace platform::windows_host
