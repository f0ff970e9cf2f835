/*
 * Builds the pair of sequences that recolours the cursor and later undoes it. A reported colour is
 * checked byte by byte before it is echoed back; failing that, a COLORFGBG foreground of 0 is put
 * back by its palette number. With neither, both strings stay empty.
 */
#include "platform/linux/terminal/cursor_color.h"

#include "platform/linux/screen/escape_sequences.h"
#include "platform/linux/terminal/terminal_capabilities.h"

namespace platform::linux_host {

namespace {

// The program's black: the palette's colour 0, as the terminal numbers it.
constexpr std::string_view kBlackColorNumber = "0";

constexpr bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The foreground field of COLORFGBG: up to its first ';'.
std::string_view foregroundOf(std::string_view colorFgBg) { return colorFgBg.substr(0, colorFgBg.find(';')); }

std::string cursorColorSequence(std::string_view color) {
    std::string sequence;
    escape::cursorColor(sequence, color);
    return sequence;
}

}  // namespace

bool namesRxvtUnicode(std::string_view terminalType) {
    return terminalType == "rxvt-unicode" || terminalType.starts_with("rxvt-unicode-");
}

// The view is consumed from the front: rgb:aa/aa/aa loses its prefix, then aa, /aa and /aa, and
// must end empty, so trailing bytes fail.
bool isReportedColor(std::string_view color) {
    constexpr std::string_view kPrefix = "rgb:";
    if (!color.starts_with(kPrefix)) return false;
    color.remove_prefix(kPrefix.size());
    for (int channel = 0; channel < 3; ++channel) {
        if (channel > 0) {
            if (color.empty() || color.front() != '/') return false;
            color.remove_prefix(1);
        }
        std::size_t digits = 0;
        while (digits < color.size() && isHexDigit(color[digits])) ++digits;
        // The count runs past four, so rgb:12345/0/0 is refused here.
        if (digits == 0 || digits > 4) return false;
        color.remove_prefix(digits);
    }
    return color.empty();
}

CursorColorChange cursorColorChangeFor(const std::optional<std::string>& reported,
                                       const std::optional<std::string>& colorFgBg) {
    if (reported && isReportedColor(*reported))
        return {cursorColorSequence(kCursorColor), cursorColorSequence(*reported)};
    // The whole field must match: "0;15" passes, "10;0" does not.
    if (colorFgBg && foregroundOf(*colorFgBg) == kBlackColorNumber)
        return {cursorColorSequence(kCursorColor), cursorColorSequence(kBlackColorNumber)};
    return {};
}

}  // namespace platform::linux_host
