#include "platform/terminal_answers.h"

namespace platform {

namespace {

constexpr std::string_view kNameIntroducer = "\x1bP>|";
constexpr std::string_view kCursorColorIntroducer = "\x1b]12;";
constexpr std::string_view kAttributesIntroducer = "\x1b[?";
// Longer than any terminal's name and version or any colour; a longer string
// is no answer.
constexpr std::size_t kLongestText = 256;

constexpr bool isTextByte(char c) { return c >= 0x20 && c <= 0x7E; }
constexpr bool isAttributeParameter(char c) { return (c >= '0' && c <= '9') || c == ';'; }

// Whether bytes, all there is so far, are the beginning of text.
bool beginsWith(std::string_view bytes, std::string_view text) {
    return bytes.size() < text.size() && text.substr(0, bytes.size()) == bytes;
}

// An answer that is a string of printable bytes after its introducer, ended
// by ST (ESC \), or also by BEL where the terminal may end it so (the
// operating system commands' answers).
TerminalAnswer textAnswer(std::string_view bytes, std::string_view introducer, AnswerKind kind, bool belEnds,
                          bool moreMayFollow) {
    std::size_t i = introducer.size();
    const auto text = [&bytes, &introducer](std::size_t end) {
        return bytes.substr(introducer.size(), end - introducer.size());
    };
    for (; i < bytes.size() && i - introducer.size() <= kLongestText; ++i) {
        if (belEnds && bytes[i] == '\a') return {kind, i + 1, text(i)};
        if (bytes[i] == '\x1b') {
            if (i + 1 == bytes.size()) break;  // the terminator's second byte has not come
            if (bytes[i + 1] != '\\') return {};
            return {kind, i + 2, text(i)};
        }
        if (!isTextByte(bytes[i])) return {};
    }
    if (i - introducer.size() > kLongestText) return {};
    if (moreMayFollow) return {AnswerKind::Unfinished, 0, {}};
    // Cut off: what came of it is still no key.
    return {kind, bytes.size(), text(i)};
}

TerminalAnswer attributesAnswer(std::string_view bytes, bool moreMayFollow) {
    for (std::size_t i = kAttributesIntroducer.size(); i < bytes.size(); ++i) {
        if (bytes[i] == 'c') return {AnswerKind::DeviceAttributes, i + 1, {}};
        if (!isAttributeParameter(bytes[i]) || i == kLongestText) return {};
    }
    if (moreMayFollow) return {AnswerKind::Unfinished, 0, {}};
    // Cut off: what came of it is still no key.
    return {AnswerKind::DeviceAttributes, bytes.size(), {}};
}

}  // namespace

TerminalAnswer terminalAnswerAt(std::string_view bytes, bool moreMayFollow) {
    if (bytes.starts_with(kNameIntroducer))
        return textAnswer(bytes, kNameIntroducer, AnswerKind::Name, false, moreMayFollow);
    if (bytes.starts_with(kCursorColorIntroducer))
        return textAnswer(bytes, kCursorColorIntroducer, AnswerKind::CursorColor, true, moreMayFollow);
    if (bytes.starts_with(kAttributesIntroducer)) return attributesAnswer(bytes, moreMayFollow);
    if (moreMayFollow) {
        for (const std::string_view introducer : {kNameIntroducer, kCursorColorIntroducer, kAttributesIntroducer})
            if (beginsWith(bytes, introducer)) return {AnswerKind::Unfinished, 0, {}};
    }
    return {};
}

}  // namespace platform
