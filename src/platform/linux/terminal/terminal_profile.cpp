#include "platform/linux/terminal/terminal_profile.h"

#include <langinfo.h>
#include <locale.h>

#include <optional>
#include <string>

#include "platform/ascii_case.h"
#include "platform/linux/process/environment_variable.h"
#include "platform/linux/terminal/cursor_color.h"
#include "platform/linux/terminal/mlterm_cursor.h"
#include "platform/linux/terminal/terminal_query.h"
#include "platform/linux/terminal/terminal_questions.h"
#include "platform/linux/terminal/terminfo_entry.h"

namespace platform::linux_host {

namespace {

// tmux and rxvt-unicode answer in well under a millisecond; a terminal that
// never answers costs the program this much at start.
constexpr int kAnswerWaitMilliseconds = 100;

// The character set of the locale the environment names, as the C library
// has it; nothing when that locale is not installed. newlocale leaves the
// program's own locale alone.
std::optional<std::string> installedLocaleCodeset() {
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return std::nullopt;
    std::string codeset = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    return codeset;
}

// The character set a locale name gives: language_TERRITORY.CODESET@modifier,
// or a bare character set name (LC_CTYPE=UTF-8).
std::string_view codesetOfLocaleName(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot != std::string_view::npos) name.remove_prefix(dot + 1);
    return name.substr(0, name.find('@'));
}

bool terminalAnnouncesDirectColor() {
    const auto value = environmentVariable("COLORTERM");
    return value && (*value == "truecolor" || *value == "24bit");
}

}  // namespace

bool isUtf8CodesetName(std::string_view codeset) {
    std::string letters;
    for (char c : codeset) {
        if (c == '-' || c == '_') continue;
        letters += ascii::lower(c);
    }
    return letters == "utf8";
}

bool localeSpeaksUtf8() {
    // The variable that names the locale for characters, in the order POSIX
    // gives them; none names the C locale.
    std::string name = "C";
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (auto value = environmentVariable(variable)) {
            name = std::move(*value);
            break;
        }
    // The C library's own locale, which it loads no file for: ASCII.
    if (name == "C" || name == "POSIX") return false;
    if (const auto codeset = installedLocaleCodeset()) return isUtf8CodesetName(*codeset);
    return isUtf8CodesetName(codesetOfLocaleName(name));
}

TerminalProfile readTerminalProfile(std::uint8_t eraseByte) {
    TerminalProfile profile;
    profile.eraseByte = eraseByte;
    const auto type = environmentVariable("TERM");
    TerminfoEntry entry = readTerminfoEntry(type.value_or(""));
    // Without an entry nothing is known: blanks are drawn as if erasing were not black.
    profile.facts = entry.facts;
    profile.facts.utf8 = localeSpeaksUtf8();
    profile.facts.trueColor = terminalAnnouncesDirectColor();
    profile.cannotMoveCursor = entry.found && !entry.addressesCursor;
    // rxvt-unicode's and mlterm's entries have no Se, and they take DECSCUSR
    // 0 as a blinking block; their own cursor, unless set otherwise, is a
    // steady block. mlterm tells its own when asked (mlterm_cursor.h), but a
    // line device asks nothing.
    if (profile.facts.cursorStyleReset.empty() &&
        (namesRxvtUnicode(type.value_or("")) || mltermSign(type.value_or(""), std::nullopt) == MltermSign::Named))
        profile.facts.cursorStyleReset = escape::ShortSequence::of(escape::kBlockCursor);
    profile.terminalType = type.value_or("");
    profile.colorFgBg = environmentVariable("COLORFGBG");
    profile.keySequences = std::move(entry.keySequences);
    // Only a mode that can be left again is entered.
    profile.keypadTransmit = escape::ShortSequence::of(entry.keypadTransmit);
    profile.keypadLocal = escape::ShortSequence::of(entry.keypadLocal);
    if (profile.keypadTransmit.empty() || profile.keypadLocal.empty())
        profile.keypadTransmit = profile.keypadLocal = {};
    profile.entryProblem = std::move(entry.problem);
    return profile;
}

bool namesTmux(std::string_view name) { return name == "tmux" || name.starts_with("tmux "); }

std::string askTerminalWhatItsEntryLeavesOpen(TerminalProfile& profile, int fd, bool lineDevice) {
    std::string typedMeanwhile;
    const TerminalQuestions questions = questionsFor(profile, lineDevice);
    if (questions.name) {
        const TerminalReply reply = askTerminalName(fd, kAnswerWaitMilliseconds);
        if (reply.name && namesTmux(*reply.name)) {
            profile.facts.backColorErase = true;
            profile.facts.rewrapsOnResize = true;
            profile.facts.wrapsAfterLastColumn = false;
        }
        typedMeanwhile += reply.typedMeanwhile;
    }
    if (questions.cursorColor) {
        const TerminalReply reply = askTerminalCursorColor(fd, kAnswerWaitMilliseconds);
        // COLORFGBG counts on rxvt-unicode alone (cursor_color.h).
        const bool rxvtUnicode = namesRxvtUnicode(profile.terminalType);
        const CursorColorChange change =
            cursorColorChangeFor(reply.cursorColor, rxvtUnicode ? profile.colorFgBg : std::nullopt);
        profile.facts.takeCursorColor(change.set, change.reset);
        typedMeanwhile += reply.typedMeanwhile;
    }
    if (questions.foregroundAndCursorStyle) {
        const TerminalReply reply =
            askTerminalForegroundAndCursorStyle(fd, kAnswerWaitMilliseconds, questions.identity);
        if (!questions.identity || identifiesMlterm(reply.identity)) takeMltermCursorLook(profile.facts, reply);
        typedMeanwhile += reply.typedMeanwhile;
    }
    return typedMeanwhile;
}

KeyDecoder TerminalProfile::keyDecoder() const { return KeyDecoder(keySequences, eraseByte, facts.utf8); }

}  // namespace platform::linux_host
