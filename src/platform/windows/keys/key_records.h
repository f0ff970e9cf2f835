// The console's key event records as the PC's keys. A record carries a
// virtual key, a scan code (the PC's own make code), the character the key
// types (UTF-16) and the state of the control keys; only key-down records
// are keys, each as often as its repeat count says.
//
//   the cursor and editing keys, F1 to F12   those keys by their virtual key
//                                            (by the scan code where a record
//                                            has none), Ctrl with Left, Right,
//                                            Home, End and PgDn; with Alt, or
//                                            Ctrl with any other, a key without
//                                            a use
//   Esc, Tab, Enter, Backspace               27, 9, 13 and 8, whatever character
//                                            the record holds; Shift+Tab, and
//                                            Ctrl+Enter (10) and Ctrl+Backspace
//                                            (127) as on the PC
//   Ctrl+Break (VK_CANCEL)                   Ctrl+Break
//   Pause                                    no key: the program pauses until
//                                            the next key, which only ends the
//                                            pause, as the BIOS does
//   a character                              its code page 437 byte; a control
//                                            character (Ctrl with a letter) as
//                                            it is; one the code page lacks, a
//                                            key without a use
//   Alt with a character                     a key without a use (AltGr, which
//                                            comes as Ctrl and right Alt, types
//                                            its character)
//   Alt with the number pad                  the character the console composes,
//                                            which comes with the release of Alt;
//                                            the number pad's keys meanwhile are
//                                            no keys
//   Shift, Ctrl, Alt, the lock keys, the     no key
//   Windows keys, a dead key
//   any other                                a key without a use
//
// The cursor-pad keys act as the number pad's keys of the same name, so the
// enhanced-key flag matters only to Alt with them: the number pad's are
// part of an Alt composition, the cursor pad's keys without a use.
#pragma once

#include <windows.h>

#include <deque>

#include "platform/keyboard.h"

namespace platform::windows_host {

class KeyRecords {
public:
    // Appends the keys of one record to keys.
    void take(const KEY_EVENT_RECORD& record, std::deque<Key>& keys);

private:
    bool paused_ = false;  // Pause came: the next key only ends the pause
};

}  // namespace platform::windows_host
