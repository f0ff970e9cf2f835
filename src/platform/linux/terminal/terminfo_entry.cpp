#include "platform/linux/terminal/terminfo_entry.h"

#include <array>

#include "platform/linux/terminal/terminal_capabilities.h"

// term.h names every capability as a macro, so it comes last.
#include <term.h>

namespace platform::linux_host {

namespace {

struct KeyCapability {
    const char* name;
    Key key;
};

constexpr Key ext(ScanCode scan) { return Key::extended(scan); }

// The capabilities of the keys, by their terminfo names; the Ctrl keys are
// ncurses' extended names (kLFT5 is Left with modifier 5, Ctrl).
constexpr std::array kKeyCapabilities{
    KeyCapability{"kcuu1", ext(ScanCode::Up)},
    KeyCapability{"kcud1", ext(ScanCode::Down)},
    KeyCapability{"kcub1", ext(ScanCode::Left)},
    KeyCapability{"kcuf1", ext(ScanCode::Right)},
    KeyCapability{"khome", ext(ScanCode::Home)},
    KeyCapability{"kend", ext(ScanCode::End)},
    KeyCapability{"kich1", ext(ScanCode::Insert)},
    KeyCapability{"kdch1", ext(ScanCode::Delete)},
    KeyCapability{"kpp", ext(ScanCode::PageUp)},
    KeyCapability{"knp", ext(ScanCode::PageDown)},
    KeyCapability{"kf1", ext(ScanCode::F1)},
    KeyCapability{"kf2", ext(ScanCode::F2)},
    KeyCapability{"kf3", ext(ScanCode::F3)},
    KeyCapability{"kf4", ext(ScanCode::F4)},
    KeyCapability{"kf5", ext(ScanCode::F5)},
    KeyCapability{"kf6", ext(ScanCode::F6)},
    KeyCapability{"kf7", ext(ScanCode::F7)},
    KeyCapability{"kf8", ext(ScanCode::F8)},
    KeyCapability{"kf9", ext(ScanCode::F9)},
    KeyCapability{"kf10", ext(ScanCode::F10)},
    KeyCapability{"kf11", ext(ScanCode::F11)},
    KeyCapability{"kf12", ext(ScanCode::F12)},
    KeyCapability{"kLFT5", ext(ScanCode::CtrlLeft)},
    KeyCapability{"kRIT5", ext(ScanCode::CtrlRight)},
    KeyCapability{"kHOM5", ext(ScanCode::CtrlHome)},
    KeyCapability{"kEND5", ext(ScanCode::CtrlEnd)},
    KeyCapability{"kNXT5", ext(ScanCode::CtrlPageDown)},
    KeyCapability{"kcbt", ext(ScanCode::ShiftTab)},
    KeyCapability{"kent", Key::typed(13)},
};

// A string capability of the current entry; empty when the entry lacks it
// (null) or the name is not a string capability at all ((char*)-1).
std::string stringCapability(const char* name) {
    const char* const value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

// A flag of the current entry; false when absent or not a flag (-1).
bool flagCapability(const char* name) { return tigetflag(name) > 0; }

// The cursor's colour set to the program's (Cs takes the colour as its one
// string parameter). Only where the entry has both Cs and Cr, so that the
// colour can always be put back.
std::string cursorColorSet() {
    const std::string set = stringCapability("Cs");
    if (set.empty() || stringCapability("Cr").empty()) return {};
    const std::string colour(kCursorColor);
    const char* const expanded = tiparm(set.c_str(), colour.c_str());
    return expanded == nullptr ? std::string() : std::string(expanded);
}

void readCurrentEntry(TerminfoEntry& entry) {
    entry.found = true;
    entry.addressesCursor = !stringCapability("cup").empty();
    entry.backColorErase = flagCapability("bce");
    entry.autoRightMargin = flagCapability("am");
    entry.eatNewlineGlitch = flagCapability("xenl");
    entry.insertCharacter = stringCapability("ich1");
    entry.cursorStyleReset = stringCapability("Se");
    entry.cursorColorSet = cursorColorSet();
    if (!entry.cursorColorSet.empty()) entry.cursorColorReset = stringCapability("Cr");
    for (const KeyCapability& capability : kKeyCapabilities) {
        std::string bytes = stringCapability(capability.name);
        if (!bytes.empty()) entry.keySequences.push_back({std::move(bytes), capability.key});
    }
}

}  // namespace

TerminfoEntry readTerminfoEntry(const std::string& terminalType) {
    TerminfoEntry entry;
    if (terminalType.empty()) return entry;
    // Reading an entry makes it the library's current terminal; whatever was
    // current before is put back and the entry read is freed.
    TERMINAL* const before = cur_term;
    int status = 0;
    if (setupterm(terminalType.c_str(), -1, &status) == 0) readCurrentEntry(entry);  // 0 is OK
    TERMINAL* const read = set_curterm(before);
    if (read != nullptr && read != before) del_curterm(read);
    return entry;
}

}  // namespace platform::linux_host
