/*
 * Recognises mlterm and derives how its cursor is recoloured and restyled. The environment gives a
 * first verdict, which the device attributes can confirm. The look is then written into the
 * capabilities from two further answers, each checked before its bytes are reused in a sequence.
 */
#include "platform/linux/terminal/mlterm_cursor.h"

#include "platform/linux/screen/escape_sequences.h"
#include "platform/linux/terminal/cursor_color.h"

namespace platform::linux_host {

namespace {

// mlterm's secondary device attributes begin with this.
constexpr std::string_view kMltermIdentity = "24";

std::string foregroundSequence(std::string_view color) {
    std::string sequence;
    escape::defaultForeground(sequence, color);
    return sequence;
}

// A style as DECRQSS reports DECSCUSR's: its one digit, then " q".
bool isReportedCursorStyle(std::string_view style) {
    return style.size() == 3 && style[0] >= '0' && style[0] <= '6' && style.substr(1) == " q";
}

}  // namespace

MltermSign mltermSign(std::string_view terminalType, const std::optional<std::string>& mltermVariable) {
    if (terminalType.starts_with("mlterm")) return MltermSign::Named;
    // An empty variable counts as unset, and a TERM such as screen gives None even with it set.
    if (mltermVariable && !mltermVariable->empty() && terminalType.starts_with("xterm"))
        return MltermSign::NamedByVariable;
    return MltermSign::None;
}

bool identifiesMlterm(const std::optional<std::string>& identity) {
    if (!identity) return false;
    const std::string_view parameters = *identity;
    // The whole first parameter is compared: "24;1;0" passes, "241;0" does not.
    return parameters.substr(0, parameters.find(';')) == kMltermIdentity;
}

void takeMltermCursorLook(TerminalCapabilities& facts, const TerminalReply& reply) {
    if (reply.foreground && isReportedColor(*reply.foreground))
        facts.takeCursorColor(foregroundSequence(kCursorColor), foregroundSequence(*reply.foreground));
    else
        facts.takeCursorColor({}, {});
    // The report, such as "2 q", lacks its introducer, so that goes in front to make it sendable.
    if (reply.cursorStyle && isReportedCursorStyle(*reply.cursorStyle)) {
        escape::ShortSequence style;
        style += escape::kControlSequence;
        style += *reply.cursorStyle;
        facts.cursorStyleReset = style;
    } else {
        facts.cursorStyleReset = escape::ShortSequence::of(escape::kBlockCursor);
    }
}

}  // namespace platform::linux_host
