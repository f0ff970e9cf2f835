#include "platform/terminal_answers.h"

#include <array>

namespace platform {

namespace {

constexpr char kEscape = '\x1b';
constexpr char kBell = '\a';

constexpr bool isTextByte(char c) { return c >= 0x20 && c <= 0x7E; }
constexpr bool isFinalByte(char c) { return c >= 0x40 && c <= 0x7E; }

struct Introducer {
    std::string_view bytes;
    AnswerKind kind;
};

constexpr std::array kIntroducers{
    Introducer{"\x1bP>|", AnswerKind::Name},
    Introducer{"\x1b]12;", AnswerKind::CursorColor},
    Introducer{"\x1b]10;", AnswerKind::Foreground},
    Introducer{"\x1bP1$r", AnswerKind::CursorStyle},
    Introducer{"\x1bP0$r", AnswerKind::CursorStyle},
    Introducer{"\x1b[>", AnswerKind::Identity},
    Introducer{"\x1b[?", AnswerKind::DeviceAttributes},
};

// Whether bytes, all there is so far, are the beginning of text.
bool beginsWith(std::string_view bytes, std::string_view text) {
    return bytes.size() < text.size() && text.substr(0, bytes.size()) == bytes;
}

constexpr bool isControlSequence(AnswerKind kind) {
    return kind == AnswerKind::Identity || kind == AnswerKind::DeviceAttributes;
}

constexpr bool isColor(AnswerKind kind) { return kind == AnswerKind::CursorColor || kind == AnswerKind::Foreground; }

// The text of a whole answer: what lies between the introducer and the
// terminator (BEL, ST, or a control sequence's final byte).
std::string_view textOf(std::string_view answer, std::size_t introducer, AnswerKind kind) {
    const std::size_t terminator = answer.back() == kBell || isControlSequence(kind) ? 1 : 2;
    return answer.substr(introducer, answer.size() - introducer - terminator);
}

}  // namespace

std::optional<BegunAnswer> BegunAnswer::at(std::string_view bytes) {
    for (const Introducer& introducer : kIntroducers) {
        if (!bytes.starts_with(introducer.bytes)) continue;
        const AnswerReader::Form form = isControlSequence(introducer.kind) ? AnswerReader::Form::ControlSequence
                                        : isColor(introducer.kind)         ? AnswerReader::Form::StringOrBel
                                                                           : AnswerReader::Form::String;
        return BegunAnswer{AnswerReader(introducer.kind, form), introducer.bytes.size()};
    }
    return std::nullopt;
}

std::size_t AnswerReader::take(std::string_view bytes) {
    if (ended_) return 0;
    return form_ == Form::ControlSequence ? takeControlSequence(bytes) : takeString(bytes);
}

// A string ended by ST, or also by BEL (the operating system commands'
// answers). Only printable bytes make a well-formed one; anything else is
// held to the terminator all the same, an ESC that begins no ST included.
std::size_t AnswerReader::takeString(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (afterEscape_) {
            afterEscape_ = c == kEscape;
            if (c == '\\') {
                ended_ = true;
                return i + 1;
            }
            if (!afterEscape_) malformed_ = true;
            continue;
        }
        if (c == kEscape) {
            afterEscape_ = true;
        } else if (c == kBell && form_ == Form::StringOrBel) {
            ended_ = true;
            return i + 1;
        } else if (!isTextByte(c)) {
            malformed_ = true;
        }
    }
    return bytes.size();
}

// A control sequence, ended by its final byte: the device attributes (or
// the secondary ones) when that is 'c', whatever came before it, some other
// report otherwise. An ESC before it begins something new: the answer was
// cut short there.
std::size_t AnswerReader::takeControlSequence(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == kEscape) {
            ended_ = malformed_ = true;
            return i;
        }
        if (isFinalByte(c)) {
            ended_ = true;
            malformed_ = c != 'c';
            return i + 1;
        }
    }
    return bytes.size();
}

TerminalAnswer terminalAnswerAt(std::string_view bytes, bool moreMayFollow) {
    if (std::optional<BegunAnswer> begun = BegunAnswer::at(bytes)) {
        const std::size_t length = begun->introducerLength + begun->reader.take(bytes.substr(begun->introducerLength));
        if (!begun->reader.ended()) {
            if (moreMayFollow) return {AnswerKind::Unfinished, 0, {}};
            // Cut off: what came of it is still no key.
            return {AnswerKind::Malformed, bytes.size(), {}};
        }
        const AnswerKind kind = begun->reader.kind();
        const bool hasText = kind != AnswerKind::Malformed && kind != AnswerKind::DeviceAttributes;
        return {kind, length,
                hasText ? textOf(bytes.substr(0, length), begun->introducerLength, kind) : std::string_view()};
    }
    if (moreMayFollow) {
        for (const Introducer& introducer : kIntroducers)
            if (beginsWith(bytes, introducer.bytes)) return {AnswerKind::Unfinished, 0, {}};
    }
    return {};
}

}  // namespace platform
