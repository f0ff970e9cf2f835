#include "platform/linux/terminal/terminfo_entry.h"

#include <array>

#include "platform/linux/devices/print_command.h"
#include "platform/linux/terminal/terminal_capabilities.h"
#include "platform/linux/terminal/terminfo_string.h"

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

// A string capability of the current entry as it is stored; empty when the
// entry lacks it (null) or the name is not a string capability at all
// ((char*)-1).
std::string storedString(const char* name) {
    const char* const value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

// A string capability that takes no parameters, expanded (padding left
// out); empty where it names a parameter or cannot be expanded.
std::string plainString(const char* name) {
    const auto expansion = expandTerminfoString(storedString(name));
    if (!expansion || expansion->parametersNamed != 0) return {};
    return expansion->bytes;
}

// A flag of the current entry; false when absent or not a flag (-1).
bool flagCapability(const char* name) { return tigetflag(name) > 0; }

// The cursor's colour set to the program's: Cs with the colour as its one
// parameter, a text. Taken only where its expansion names that parameter
// alone and holds the colour.
std::string cursorColorSet() {
    const TerminfoParameter colour = TerminfoParameter::ofText(kCursorColor);
    const auto expansion = expandTerminfoString(storedString("Cs"), std::span(&colour, 1));
    if (!expansion || expansion->parametersNamed != 1U || expansion->bytes.find(kCursorColor) == std::string::npos)
        return {};
    return expansion->bytes;
}

// The keypad transmit mode, only where it can be left again.
void readKeypadMode(TerminfoEntry& entry) {
    entry.keypadTransmit = plainString("smkx");
    entry.keypadLocal = plainString("rmkx");
    if (entry.keypadTransmit.empty() || entry.keypadLocal.empty()) {
        entry.keypadTransmit.clear();
        entry.keypadLocal.clear();
    }
}

void readCurrentEntry(TerminfoEntry& entry) {
    entry.found = true;
    entry.addressesCursor = !storedString("cup").empty();
    entry.facts.backColorErase = flagCapability("bce");
    entry.facts.takeRightMargin(flagCapability("am"), flagCapability("xenl"));
    entry.facts.insertCharacter = escape::ShortSequence::of(plainString("ich1"));
    entry.facts.cursorStyleReset = escape::ShortSequence::of(plainString("Se"));
    entry.facts.takeCursorColor(cursorColorSet(), plainString("Cr"));
    readKeypadMode(entry);
    // The keys are what the terminal sends, compared as they are stored.
    for (const KeyCapability& capability : kKeyCapabilities) {
        std::string bytes = storedString(capability.name);
        if (!bytes.empty()) entry.keySequences.push_back({std::move(bytes), capability.key});
    }
}

}  // namespace

TerminfoEntry readTerminfoEntry(const std::string& terminalType) {
    TerminfoEntry entry;
    constexpr std::string_view kFallback = ", ANSI sequences used";
    if (terminalType.empty()) {
        entry.problem = "TERM not set" + std::string(kFallback);
        return entry;
    }
    // Reading an entry makes it the library's current terminal; whatever was
    // current before is put back and the entry read is freed.
    TERMINAL* const before = cur_term;
    int status = 0;
    if (setupterm(terminalType.c_str(), -1, &status) == 0) {  // 0 is OK
        readCurrentEntry(entry);
    } else if (status == 1) {
        // A printing terminal: known, and it cannot move the cursor at all.
        entry.found = true;
    } else {
        // -1: no database at all; 0: no such type.
        entry.problem = "TERM=" + oneLine(terminalType) +
                        (status == -1 ? ": no terminfo database" : ": not in terminfo") + std::string(kFallback);
    }
    TERMINAL* const read = set_curterm(before);
    if (read != nullptr && read != before) del_curterm(read);
    return entry;
}

}  // namespace platform::linux_host
