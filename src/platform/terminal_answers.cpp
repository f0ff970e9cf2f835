#include "platform/terminal_answers.h"

namespace platform {

namespace {

constexpr std::string_view kNameIntroducer = "\x1bP>|";
constexpr std::string_view kAttributesIntroducer = "\x1b[?";
// Longer than any terminal's name and version; a longer string is no answer.
constexpr std::size_t kLongestName = 256;

constexpr bool isNameByte(char c) { return c >= 0x20 && c <= 0x7E; }
constexpr bool isAttributeParameter(char c) { return (c >= '0' && c <= '9') || c == ';'; }

// Whether bytes, all there is so far, are the beginning of text.
bool beginsWith(std::string_view bytes, std::string_view text) {
    return bytes.size() < text.size() && text.substr(0, bytes.size()) == bytes;
}

TerminalAnswer nameAnswer(std::string_view bytes, bool moreMayFollow) {
    std::size_t i = kNameIntroducer.size();
    for (; i < bytes.size() && i - kNameIntroducer.size() <= kLongestName; ++i) {
        if (bytes[i] == '\x1b') {
            if (i + 1 == bytes.size()) break;  // the terminator's second byte has not come
            if (bytes[i + 1] != '\\') return {};
            return {AnswerKind::Name, i + 2, bytes.substr(kNameIntroducer.size(), i - kNameIntroducer.size())};
        }
        if (!isNameByte(bytes[i])) return {};
    }
    if (i - kNameIntroducer.size() > kLongestName) return {};
    if (moreMayFollow) return {AnswerKind::Unfinished, 0, {}};
    // Cut off: what came of it is still no key.
    return {AnswerKind::Name, bytes.size(), bytes.substr(kNameIntroducer.size(), i - kNameIntroducer.size())};
}

TerminalAnswer attributesAnswer(std::string_view bytes, bool moreMayFollow) {
    for (std::size_t i = kAttributesIntroducer.size(); i < bytes.size(); ++i) {
        if (bytes[i] == 'c') return {AnswerKind::DeviceAttributes, i + 1, {}};
        if (!isAttributeParameter(bytes[i]) || i == kLongestName) return {};
    }
    if (moreMayFollow) return {AnswerKind::Unfinished, 0, {}};
    // Cut off: what came of it is still no key.
    return {AnswerKind::DeviceAttributes, bytes.size(), {}};
}

}  // namespace

TerminalAnswer terminalAnswerAt(std::string_view bytes, bool moreMayFollow) {
    if (bytes.starts_with(kNameIntroducer)) return nameAnswer(bytes, moreMayFollow);
    if (bytes.starts_with(kAttributesIntroducer)) return attributesAnswer(bytes, moreMayFollow);
    if (moreMayFollow && (beginsWith(bytes, kNameIntroducer) || beginsWith(bytes, kAttributesIntroducer)))
        return {AnswerKind::Unfinished, 0, {}};
    return {};
}

}  // namespace platform
