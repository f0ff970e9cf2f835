#include "platform/linux/terminfo_keys.h"

#include <array>

// term.h names every capability as a macro, so it comes last.
#include <term.h>

namespace platform::linux_host {

namespace {

struct Capability {
    const char* name;
    Key key;
};

constexpr Key ext(ScanCode scan) { return Key::extended(scan); }

// The capabilities of the keys, by their terminfo names; the Ctrl keys are
// ncurses' extended names (kLFT5 is Left with modifier 5, Ctrl).
constexpr std::array kKeyCapabilities{
    Capability{"kcuu1", ext(ScanCode::Up)},
    Capability{"kcud1", ext(ScanCode::Down)},
    Capability{"kcub1", ext(ScanCode::Left)},
    Capability{"kcuf1", ext(ScanCode::Right)},
    Capability{"khome", ext(ScanCode::Home)},
    Capability{"kend", ext(ScanCode::End)},
    Capability{"kich1", ext(ScanCode::Insert)},
    Capability{"kdch1", ext(ScanCode::Delete)},
    Capability{"kpp", ext(ScanCode::PageUp)},
    Capability{"knp", ext(ScanCode::PageDown)},
    Capability{"kf1", ext(ScanCode::F1)},
    Capability{"kf2", ext(ScanCode::F2)},
    Capability{"kf3", ext(ScanCode::F3)},
    Capability{"kf4", ext(ScanCode::F4)},
    Capability{"kf5", ext(ScanCode::F5)},
    Capability{"kf6", ext(ScanCode::F6)},
    Capability{"kf7", ext(ScanCode::F7)},
    Capability{"kf8", ext(ScanCode::F8)},
    Capability{"kf9", ext(ScanCode::F9)},
    Capability{"kf10", ext(ScanCode::F10)},
    Capability{"kf11", ext(ScanCode::F11)},
    Capability{"kf12", ext(ScanCode::F12)},
    Capability{"kLFT5", ext(ScanCode::CtrlLeft)},
    Capability{"kRIT5", ext(ScanCode::CtrlRight)},
    Capability{"kHOM5", ext(ScanCode::CtrlHome)},
    Capability{"kEND5", ext(ScanCode::CtrlEnd)},
    Capability{"kNXT5", ext(ScanCode::CtrlPageDown)},
    Capability{"kcbt", ext(ScanCode::ShiftTab)},
    Capability{"kent", Key::typed(13)},
};

}  // namespace

std::vector<KeySequence> terminfoKeySequences(const std::string& terminalType) {
    std::vector<KeySequence> sequences;
    if (terminalType.empty()) return sequences;
    // Reading an entry makes it the current terminal of the library; the one
    // that was current before (if the screen uses one) is put back.
    TERMINAL* const before = cur_term;
    int status = 0;
    if (setupterm(terminalType.c_str(), -1, &status) != 0) {  // 0 is OK
        set_curterm(before);
        return sequences;
    }
    for (const Capability& capability : kKeyCapabilities) {
        const char* const value = tigetstr(capability.name);
        // Absent (null) or not a string capability at all ((char*)-1).
        if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') continue;
        sequences.push_back({value, capability.key});
    }
    TERMINAL* const read = set_curterm(before);
    if (read != before) del_curterm(read);
    return sequences;
}

}  // namespace platform::linux_host
