// The console's key event records as PC keys: each row one record (or a few
// in a row) and the keys they make.
#include "platform/windows/keys/key_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "unit/platform/key_printing.h"

namespace {

using platform::Key;
using platform::ScanCode;
using platform::windows_host::KeyRecords;

constexpr DWORD kLeftCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD kLeftAlt = LEFT_ALT_PRESSED;
// Windows reports AltGr as right Alt and left Ctrl held together, so both bits are set here. The
// rows pin the difference: '@' with this state is typed as '@', while 'x' with kLeftAlt alone is a
// key without use.
constexpr DWORD kAltGraph = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
// A key without use is still one key in the result, unlike a record that makes none: Ctrl+Up must
// give exactly one of these, Shift alone an empty list.
constexpr Key kWithoutUse = Key::extended(ScanCode::Unassigned);

// The character is a single UTF-16 unit, so one beyond the basic plane takes two records (D83D,
// then DE00). A repeat above 1 stands for several presses in one record: 'a' with 3 must come out
// as three keys.
KEY_EVENT_RECORD down(WORD virtualKey, WORD scanCode, wchar_t character, DWORD state = 0, WORD repeat = 1) {
    KEY_EVENT_RECORD record{};
    record.bKeyDown = TRUE;
    record.wRepeatCount = repeat;
    record.wVirtualKeyCode = virtualKey;
    record.wVirtualScanCode = scanCode;
    record.uChar.UnicodeChar = character;
    record.dwControlKeyState = state;
    return record;
}

// Differs from the press only in bKeyDown. The character matters on a release too: when Alt goes
// up after number pad digits, that record carries the composed character.
KEY_EVENT_RECORD up(WORD virtualKey, WORD scanCode, wchar_t character, DWORD state = 0) {
    KEY_EVENT_RECORD record = down(virtualKey, scanCode, character, state);
    record.bKeyDown = FALSE;
    return record;
}

// One reader takes the whole row, because some keys depend on earlier records: Pause swallows the
// next key, and a surrogate pair makes one key out of two records. It is new for each call, so a
// row that ends in the middle of such a sequence cannot affect the next one.
std::vector<Key> keysOf(const std::vector<KEY_EVENT_RECORD>& records) {
    KeyRecords reader;
    std::deque<Key> keys;
    for (const KEY_EVENT_RECORD& record : records) reader.take(record, keys);
    return std::vector<Key>(keys.begin(), keys.end());
}

struct Case {
    // The row's own __LINE__, since a failure would otherwise point only at the shared check in
    // the loop.
    int line;
    const char* what;
    std::vector<KEY_EVENT_RECORD> records;
    // The complete result in order; empty means that the records must make no key at all.
    std::vector<Key> keys;
};

TEST(KeyRecords, MakeThePcKeys) {
    // The number pad rows show how Alt composes: 1, 7, 6 make no keys of their own, and the
    // release of Alt brings U+2591, which is byte 176 (B0h). Without Num Lock the same pad keys
    // arrive as Ins and End, for 0 and 1, and give byte 1. ENHANCED_KEY marks the separate cursor
    // pad, so Alt with that Left is a key without use and not a digit.
    const Case cases[] = {
        {__LINE__, "a letter", {down('A', 0x1E, L'a'), up('A', 0x1E, L'a')}, {Key::typed('a')}},
        {__LINE__,
         "a repeated key",
         {down('A', 0x1E, L'a', 0, 3)},
         {Key::typed('a'), Key::typed('a'), Key::typed('a')}},
        {__LINE__, "a character of code page 437", {down(VK_OEM_7, 0x28, L'\u00e9')}, {Key::typed(0x82)}},
        {__LINE__, "a character the code page lacks", {down('E', 0x12, L'\u20ac', kAltGraph)}, {kWithoutUse}},
        {__LINE__, "AltGr types its character", {down('Q', 0x10, L'@', kAltGraph)}, {Key::typed('@')}},
        {__LINE__, "Alt with a letter", {down('X', 0x2D, L'x', kLeftAlt)}, {kWithoutUse}},
        {__LINE__, "Ctrl with a letter", {down('A', 0x1E, 1, kLeftCtrl)}, {Key::typed(1)}},
        {__LINE__, "Ctrl+2 types NUL: no use", {down('2', 0x03, 0, kLeftCtrl)}, {kWithoutUse}},
        // Wine gives Esc the character 0; Windows gives 27. Either is Esc.
        {__LINE__, "Esc with its character", {down(VK_ESCAPE, 0x01, 27)}, {Key::typed(27)}},
        {__LINE__, "Esc without one", {down(VK_ESCAPE, 0x01, 0)}, {Key::typed(27)}},
        {__LINE__, "Enter", {down(VK_RETURN, 0x1C, L'\r')}, {Key::typed(13)}},
        {__LINE__, "Ctrl+Enter is the line feed", {down(VK_RETURN, 0x1C, L'\n', kLeftCtrl)}, {Key::typed(10)}},
        {__LINE__, "Backspace", {down(VK_BACK, 0x0E, 8)}, {Key::typed(8)}},
        {__LINE__, "Ctrl+Backspace", {down(VK_BACK, 0x0E, 127, kLeftCtrl)}, {Key::typed(127)}},
        {__LINE__, "Tab", {down(VK_TAB, 0x0F, L'\t')}, {Key::typed(9)}},
        {__LINE__, "Shift+Tab", {down(VK_TAB, 0x0F, L'\t', SHIFT_PRESSED)}, {Key::extended(ScanCode::ShiftTab)}},
        {__LINE__, "Left", {down(VK_LEFT, 0x4B, 0, ENHANCED_KEY)}, {Key::extended(ScanCode::Left)}},
        {__LINE__,
         "the number pad's Left, no enhanced flag",
         {down(VK_LEFT, 0x4B, 0)},
         {Key::extended(ScanCode::Left)}},
        {__LINE__, "Ctrl+Left", {down(VK_LEFT, 0x4B, 0, kLeftCtrl)}, {Key::extended(ScanCode::CtrlLeft)}},
        {__LINE__, "Ctrl+Right", {down(VK_RIGHT, 0x4D, 0, RIGHT_CTRL_PRESSED)}, {Key::extended(ScanCode::CtrlRight)}},
        {__LINE__, "Ctrl+Home", {down(VK_HOME, 0x47, 0, kLeftCtrl)}, {Key::extended(ScanCode::CtrlHome)}},
        {__LINE__, "Ctrl+End", {down(VK_END, 0x4F, 0, kLeftCtrl)}, {Key::extended(ScanCode::CtrlEnd)}},
        {__LINE__, "Ctrl+PgDn", {down(VK_NEXT, 0x51, 0, kLeftCtrl)}, {Key::extended(ScanCode::CtrlPageDown)}},
        {__LINE__, "Ctrl+Up has no use", {down(VK_UP, 0x48, 0, kLeftCtrl)}, {kWithoutUse}},
        {__LINE__, "Ins", {down(VK_INSERT, 0x52, 0)}, {Key::extended(ScanCode::Insert)}},
        {__LINE__, "Del", {down(VK_DELETE, 0x53, 0)}, {Key::extended(ScanCode::Delete)}},
        {__LINE__, "F5", {down(VK_F5, 0x3F, 0)}, {Key::extended(ScanCode::F5)}},
        {__LINE__, "F12", {down(VK_F12, 0x58, 0)}, {Key::extended(ScanCode::F12)}},
        {__LINE__, "Ctrl+F1 has no use", {down(VK_F1, 0x3B, 0, kLeftCtrl)}, {kWithoutUse}},
        {__LINE__, "a record with the scan code alone", {down(0, 0x47, 0)}, {Key::extended(ScanCode::Home)}},
        {__LINE__, "Alt with the cursor pad's Left", {down(VK_LEFT, 0x4B, 0, kLeftAlt | ENHANCED_KEY)}, {kWithoutUse}},
        {__LINE__, "Ctrl+Break", {down(VK_CANCEL, 0x46, 0, kLeftCtrl)}, {Key::ctrlBreak()}},
        {__LINE__,
         "Shift, Ctrl, Alt and Caps Lock alone",
         {down(VK_SHIFT, 0x2A, 0), down(VK_CONTROL, 0x1D, 0), down(VK_MENU, 0x38, 0), down(VK_CAPITAL, 0x3A, 0)},
         {}},
        {__LINE__,
         "a dead key, then the letter it makes",
         {down(VK_OEM_6, 0x0D, 0), down('E', 0x12, L'\u00ea')},
         {Key::typed(0x88)}},
        {__LINE__, "a key Windows has and the PC had not", {down(VK_VOLUME_UP, 0, 0)}, {kWithoutUse}},
        {__LINE__, "a character beyond the plane: one key", {down(0, 0, 0xD83D), down(0, 0, 0xDE00)}, {kWithoutUse}},
        {__LINE__,
         "Alt with the number pad: 1 7 6 makes the character at the release of Alt",
         {down(VK_MENU, 0x38, 0, kLeftAlt), down(VK_NUMPAD1, 0x4F, 0, kLeftAlt | NUMLOCK_ON),
          down(VK_NUMPAD7, 0x47, 0, kLeftAlt | NUMLOCK_ON), down(VK_NUMPAD6, 0x4D, 0, kLeftAlt | NUMLOCK_ON),
          up(VK_MENU, 0x38, L'\u2591')},
         {Key::typed(0xB0)}},
        {__LINE__,
         "Alt with the number pad without Num Lock",
         {down(VK_INSERT, 0x52, 0, kLeftAlt), down(VK_END, 0x4F, 0, kLeftAlt), up(VK_MENU, 0x38, L'\u263a')},
         {Key::typed(1)}},
        {__LINE__,
         "Pause holds until the next key, which only ends the pause",
         {down(VK_PAUSE, 0x45, 0), down('A', 0x1E, L'a'), down('B', 0x30, L'b')},
         {Key::typed('b')}},
        {__LINE__, "key releases make no keys", {up('A', 0x1E, L'a'), up(VK_LEFT, 0x4B, 0)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << ": " << c.what);
        // Compares number, order and value, so a surplus key fails as a missing one does. EXPECT
        // lets the remaining rows run after a failure.
        EXPECT_EQ(keysOf(c.records), c.keys);
    }
}

}  // namespace
