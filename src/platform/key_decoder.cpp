#include "platform/key_decoder.h"

#include <array>
#include <optional>

#include "platform/terminal_answers.h"
#include "platform/utf8_text.h"

namespace platform {

namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kDeleteByte = 0x7F;
constexpr Key kBackspace = Key::typed(8);
constexpr Key kEsc = Key::typed(27);
constexpr Key kWithoutUse = Key::extended(ScanCode::Unassigned);

struct CommonSequence {
    std::string_view bytes;
    Key key;
};

constexpr Key ext(ScanCode scan) { return Key::extended(scan); }

// xterm sends the cursor keys as ESC [ x, or as ESC O x once the program has
// asked for application mode; rxvt has its own forms for Home, End and the
// Ctrl keys; the Linux console sends F1 to F5 as ESC [ [ A to E; screen and
// tmux send Home and End as ESC [ 1 ~ and ESC [ 4 ~.
constexpr std::array kCommonSequences{
    CommonSequence{"\x1b[A", ext(ScanCode::Up)},
    CommonSequence{"\x1bOA", ext(ScanCode::Up)},
    CommonSequence{"\x1b[B", ext(ScanCode::Down)},
    CommonSequence{"\x1bOB", ext(ScanCode::Down)},
    CommonSequence{"\x1b[C", ext(ScanCode::Right)},
    CommonSequence{"\x1bOC", ext(ScanCode::Right)},
    CommonSequence{"\x1b[D", ext(ScanCode::Left)},
    CommonSequence{"\x1bOD", ext(ScanCode::Left)},
    CommonSequence{"\x1b[H", ext(ScanCode::Home)},
    CommonSequence{"\x1bOH", ext(ScanCode::Home)},
    CommonSequence{"\x1b[1~", ext(ScanCode::Home)},
    CommonSequence{"\x1b[7~", ext(ScanCode::Home)},
    CommonSequence{"\x1b[F", ext(ScanCode::End)},
    CommonSequence{"\x1bOF", ext(ScanCode::End)},
    CommonSequence{"\x1b[4~", ext(ScanCode::End)},
    CommonSequence{"\x1b[8~", ext(ScanCode::End)},
    CommonSequence{"\x1b[2~", ext(ScanCode::Insert)},
    CommonSequence{"\x1b[3~", ext(ScanCode::Delete)},
    CommonSequence{"\x1b[5~", ext(ScanCode::PageUp)},
    CommonSequence{"\x1b[6~", ext(ScanCode::PageDown)},
    CommonSequence{"\x1bOP", ext(ScanCode::F1)},
    CommonSequence{"\x1bOQ", ext(ScanCode::F2)},
    CommonSequence{"\x1bOR", ext(ScanCode::F3)},
    CommonSequence{"\x1bOS", ext(ScanCode::F4)},
    CommonSequence{"\x1b[11~", ext(ScanCode::F1)},
    CommonSequence{"\x1b[12~", ext(ScanCode::F2)},
    CommonSequence{"\x1b[13~", ext(ScanCode::F3)},
    CommonSequence{"\x1b[14~", ext(ScanCode::F4)},
    CommonSequence{"\x1b[[A", ext(ScanCode::F1)},
    CommonSequence{"\x1b[[B", ext(ScanCode::F2)},
    CommonSequence{"\x1b[[C", ext(ScanCode::F3)},
    CommonSequence{"\x1b[[D", ext(ScanCode::F4)},
    CommonSequence{"\x1b[[E", ext(ScanCode::F5)},
    CommonSequence{"\x1b[15~", ext(ScanCode::F5)},
    CommonSequence{"\x1b[17~", ext(ScanCode::F6)},
    CommonSequence{"\x1b[18~", ext(ScanCode::F7)},
    CommonSequence{"\x1b[19~", ext(ScanCode::F8)},
    CommonSequence{"\x1b[20~", ext(ScanCode::F9)},
    CommonSequence{"\x1b[21~", ext(ScanCode::F10)},
    CommonSequence{"\x1b[23~", ext(ScanCode::F11)},
    CommonSequence{"\x1b[24~", ext(ScanCode::F12)},
    CommonSequence{"\x1b[1;5D", ext(ScanCode::CtrlLeft)},
    CommonSequence{"\x1bOd", ext(ScanCode::CtrlLeft)},
    CommonSequence{"\x1b[1;5C", ext(ScanCode::CtrlRight)},
    CommonSequence{"\x1bOc", ext(ScanCode::CtrlRight)},
    CommonSequence{"\x1b[1;5H", ext(ScanCode::CtrlHome)},
    CommonSequence{"\x1b[1;5~", ext(ScanCode::CtrlHome)},
    CommonSequence{"\x1b[7^", ext(ScanCode::CtrlHome)},
    CommonSequence{"\x1b[1;5F", ext(ScanCode::CtrlEnd)},
    CommonSequence{"\x1b[4;5~", ext(ScanCode::CtrlEnd)},
    CommonSequence{"\x1b[8^", ext(ScanCode::CtrlEnd)},
    CommonSequence{"\x1b[6;5~", ext(ScanCode::CtrlPageDown)},
    CommonSequence{"\x1b[6^", ext(ScanCode::CtrlPageDown)},
    CommonSequence{"\x1b[Z", ext(ScanCode::ShiftTab)},
    // The keypad in application mode (the keypad transmit mode of many
    // entries asks for it): Enter, Tab, the digits and the signs.
    CommonSequence{"\x1bOM", Key::typed(13)},
    CommonSequence{"\x1bOI", Key::typed(9)},
    CommonSequence{"\x1bOp", Key::typed('0')},
    CommonSequence{"\x1bOq", Key::typed('1')},
    CommonSequence{"\x1bOr", Key::typed('2')},
    CommonSequence{"\x1bOs", Key::typed('3')},
    CommonSequence{"\x1bOt", Key::typed('4')},
    CommonSequence{"\x1bOu", Key::typed('5')},
    CommonSequence{"\x1bOv", Key::typed('6')},
    CommonSequence{"\x1bOw", Key::typed('7')},
    CommonSequence{"\x1bOx", Key::typed('8')},
    CommonSequence{"\x1bOy", Key::typed('9')},
    CommonSequence{"\x1bOn", Key::typed('.')},
    CommonSequence{"\x1bOl", Key::typed(',')},
    CommonSequence{"\x1bOk", Key::typed('+')},
    CommonSequence{"\x1bOm", Key::typed('-')},
    CommonSequence{"\x1bOj", Key::typed('*')},
    CommonSequence{"\x1bOo", Key::typed('/')},
    CommonSequence{"\x1bOX", Key::typed('=')},
};

enum class Extent : std::uint8_t { Whole, Unfinished, Broken };

struct SequenceExtent {
    Extent extent;
    std::size_t length;  // Whole: the sequence's bytes; Broken: the bytes before the offending one
};

constexpr bool isFinalByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }
constexpr bool isParameterByte(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
constexpr bool isIntermediateByte(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }

std::uint8_t byteAt(std::string_view bytes, std::size_t index) { return static_cast<std::uint8_t>(bytes[index]); }

// How far the control sequence (ESC [ ...) at the front of bytes runs: parameters
// and intermediates up to a final byte. rxvt ends its shifted keys with '$',
// and the Linux console sends ESC [ [ and one letter for F1 to F5.
SequenceExtent controlSequenceExtent(std::string_view bytes) {
    if (bytes.size() > 2 && bytes[2] == '[') {
        if (bytes.size() == 3) return {Extent::Unfinished, 3};
        return isFinalByte(byteAt(bytes, 3)) ? SequenceExtent{Extent::Whole, 4} : SequenceExtent{Extent::Broken, 3};
    }
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        if (i == kLongestSequence) return {Extent::Broken, i};
        const std::uint8_t b = byteAt(bytes, i);
        if (b == '$' || isFinalByte(b)) return {Extent::Whole, i + 1};
        if (!isParameterByte(b) && !isIntermediateByte(b)) return {Extent::Broken, i};
    }
    return {Extent::Unfinished, bytes.size()};
}

// How far the single-shift sequence (ESC O ...) at the front of bytes runs: an
// optional modifier parameter, then a final byte.
SequenceExtent singleShiftExtent(std::string_view bytes) {
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        if (i == kLongestSequence) return {Extent::Broken, i};
        const std::uint8_t b = byteAt(bytes, i);
        if (isFinalByte(b)) return {Extent::Whole, i + 1};
        if (!isParameterByte(b)) return {Extent::Broken, i};
    }
    return {Extent::Unfinished, bytes.size()};
}

// Whether bytes begin a control or single-shift sequence.
bool introducesSequence(std::string_view bytes) {
    return bytes.size() >= 2 && bytes[0] == '\x1b' && (bytes[1] == '[' || bytes[1] == 'O');
}

SequenceExtent sequenceExtent(std::string_view bytes) {
    return bytes[1] == '[' ? controlSequenceExtent(bytes) : singleShiftExtent(bytes);
}

// Whether a terminal's key sequence can ever be matched: a whole control or
// single-shift sequence, or ESC and one more byte (ESC Tab, vt52's ESC A).
bool matchable(std::string_view bytes) {
    if (bytes.size() < 2 || bytes[0] != '\x1b' || bytes[1] == '\x1b') return false;
    if (!introducesSequence(bytes)) return bytes.size() == 2;
    const SequenceExtent extent = sequenceExtent(bytes);
    return extent.extent == Extent::Whole && extent.length == bytes.size();
}

constexpr DecodedKey complete(Key key, std::size_t length) { return {Decode::Complete, key, length}; }
constexpr DecodedKey noMatch(std::size_t length) { return {Decode::NoMatch, kWithoutUse, length}; }
constexpr DecodedKey partial() { return {Decode::Partial, Key{}, 0}; }

}  // namespace

std::vector<KeySequence> commonKeySequences() {
    std::vector<KeySequence> sequences;
    sequences.reserve(kCommonSequences.size());
    for (const CommonSequence& s : kCommonSequences) sequences.push_back({std::string(s.bytes), s.key});
    return sequences;
}

KeyDecoder::KeyDecoder(const std::vector<KeySequence>& terminalSequences, std::uint8_t eraseByte, bool utf8)
    : eraseByte_(eraseByte == 8 ? 8 : kDefaultEraseByte), utf8_(utf8) {
    for (const CommonSequence& s : kCommonSequences) addSequence({std::string(s.bytes), s.key});
    for (const KeySequence& s : terminalSequences) addSequence(s);
}

// Takes a sequence into the table, over any earlier key for the same bytes.
void KeyDecoder::addSequence(const KeySequence& sequence) {
    if (matchable(sequence.bytes) || sequence.bytes == "\x7f") sequences_[sequence.bytes] = sequence.key;
}

DecodedKey KeyDecoder::decode(std::string_view bytes, bool moreMayFollow) const {
    if (bytes.empty()) return partial();
    if (byteAt(bytes, 0) == kEscape) return decodeEscape(bytes, moreMayFollow);
    return decodePlain(bytes, moreMayFollow);
}

// ESC alone, ESC before a sequence, a sequence, or a terminal's answer.
DecodedKey KeyDecoder::decodeEscape(std::string_view bytes, bool moreMayFollow) const {
    const TerminalAnswer answer = terminalAnswerAt(bytes, moreMayFollow);
    if (answer.kind == AnswerKind::Unfinished) {
        if (const std::optional<BegunAnswer> begun = BegunAnswer::at(bytes))
            return {Decode::AnswerBegun, kWithoutUse, begun->introducerLength};
        return partial();
    }
    if (answer.kind != AnswerKind::None) return {Decode::Answer, kWithoutUse, answer.length};
    if (bytes.size() == 1) return moreMayFollow ? partial() : complete(kEsc, 1);
    if (byteAt(bytes, 1) == kEscape) {
        // ESC ESC [ A is Alt with a cursor key; two ESCs alone are two Escs.
        if (bytes.size() == 2) return moreMayFollow ? partial() : complete(kEsc, 1);
        if (!introducesSequence(bytes.substr(1))) return complete(kEsc, 1);
        return decodeAltKey(bytes, moreMayFollow);
    }
    if (introducesSequence(bytes)) return decodeSequence(bytes, moreMayFollow);
    // ESC and one more byte, as some terminals send a key (ESC Tab). Before
    // any other byte ESC is Esc, typed just before the key of that byte.
    if (const auto found = sequences_.find(bytes.substr(0, 2)); found != sequences_.end())
        return complete(found->second, 2);
    return complete(kEsc, 1);
}

// A control or single-shift sequence: a key of the table, or one without a use.
DecodedKey KeyDecoder::decodeSequence(std::string_view bytes, bool moreMayFollow) const {
    const SequenceExtent extent = sequenceExtent(bytes);
    switch (extent.extent) {
        case Extent::Whole: {
            const auto found = sequences_.find(bytes.substr(0, extent.length));
            return complete(found != sequences_.end() ? found->second : kWithoutUse, extent.length);
        }
        case Extent::Broken:
            return noMatch(extent.length);
        case Extent::Unfinished:
            break;
    }
    if (moreMayFollow) return partial();
    // ESC [ or ESC O and nothing more is Esc, typed before [ or O; a longer
    // sequence was cut off.
    return bytes.size() == 2 ? complete(kEsc, 1) : noMatch(bytes.size());
}

// ESC and then a sequence: Alt with that key, without a use.
DecodedKey KeyDecoder::decodeAltKey(std::string_view bytes, bool moreMayFollow) const {
    const DecodedKey inner = decode(bytes.substr(1), moreMayFollow);
    if (inner.decode == Decode::Partial) return partial();
    // A terminal's answer right after Esc, or no sequence after all: the Esc
    // was a key of its own.
    if (inner.decode == Decode::Answer || inner.decode == Decode::AnswerBegun || inner == complete(kEsc, 1))
        return complete(kEsc, 1);
    return {inner.decode, kWithoutUse, inner.length + 1};
}

// A byte that does not begin an escape sequence.
DecodedKey KeyDecoder::decodePlain(std::string_view bytes, bool moreMayFollow) const {
    const std::uint8_t b = byteAt(bytes, 0);
    if (b == eraseByte_) return complete(kBackspace, 1);
    if (b == kDeleteByte) {
        // Some terminals send 127 for Delete and 8 for their erase key.
        const auto found = sequences_.find(bytes.substr(0, 1));
        return complete(found != sequences_.end() ? found->second : kBackspace, 1);
    }
    // The code 0000h is Ctrl+Break, so the NUL byte (Ctrl+Space) is a key without a use.
    if (b == 0) return complete(kWithoutUse, 1);
    if (b < 0x80) return complete(Key::typed(b), 1);
    if (!utf8_) return complete(kWithoutUse, 1);
    return decodeUtf8(bytes, moreMayFollow);
}

// A UTF-8 character: the byte it stands for, or a key without a use.
DecodedKey KeyDecoder::decodeUtf8(std::string_view bytes, bool moreMayFollow) const {
    const Utf8Character c = utf8CharacterAt(bytes, moreMayFollow);
    switch (c.status) {
        case Utf8Character::Status::Unfinished:
            return partial();
        case Utf8Character::Status::Invalid:
            return noMatch(c.length);
        case Utf8Character::Status::Whole:
            break;
    }
    const std::optional<std::uint8_t> byte = typedByteOf(c.character);
    return complete(byte ? Key::typed(*byte) : kWithoutUse, c.length);
}

}  // namespace platform
