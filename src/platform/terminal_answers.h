// The answers a terminal sends on the same line as the keys when it is asked
// about itself. The program asks for the terminal's name (XTVERSION, CSI > q),
// its cursor colour (OSC 12 ; ?), or mlterm's default foreground (OSC 10 ; ?)
// and cursor style (DECRQSS for DECSCUSR, DCS $ q SP q ST) with, where TERM
// does not name it, its secondary device attributes (DA2, CSI > c), always
// with a request for the device attributes (DA1, CSI c) behind them: every
// terminal answers that, so its answer marks the end of the replies.
//
// An answer can come late, after the program stopped waiting for it, cut in
// pieces seconds apart (a slow link), far longer than any sensible one, or
// holding bytes its form does not allow. So the keyboard must know one when
// it sees one, and none of its bytes may ever be a key: once an answer's
// introducer has come whole, everything up to its terminator belongs to it,
// however long and whatever it holds. A name or a colour is ended by ST
// (ESC \), and so is a cursor style (DCS 1 $ r style ST, or DCS 0 $ r ST
// for none); a colour also by BEL; the device attributes, a control
// sequence, by their final byte, or cut short by an ESC that begins
// something new.
// An answer that breaks its form is Malformed: it is dropped to its end and
// tells nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The question: the terminal's name, then its device attributes.
inline constexpr std::string_view kAskTerminalName = "\x1b[>q\x1b[c";
// The question: the cursor's colour, then the device attributes.
inline constexpr std::string_view kAskCursorColor = "\x1b]12;?\x07\x1b[c";
// The question: the default foreground and the cursor style, then the
// device attributes; with the secondary device attributes before those.
inline constexpr std::string_view kAskForegroundAndCursorStyle = "\x1b]10;?\x07\x1bP$q q\x1b\\\x1b[c";
inline constexpr std::string_view kAskForegroundCursorStyleAndIdentity = "\x1b]10;?\x07\x1bP$q q\x1b\\\x1b[>c\x1b[c";

enum class AnswerKind : std::uint8_t {
    None,              // the bytes do not begin an answer
    Unfinished,        // they begin one whose rest has not come yet
    Name,              // DCS > | name ST
    CursorColor,       // OSC 12 ; colour, ended by BEL or ST
    Foreground,        // OSC 10 ; colour, ended by BEL or ST
    CursorStyle,       // DCS 1 $ r style ST (DCS 0 $ r ST: none)
    Identity,          // CSI > parameters c: the secondary device attributes
    DeviceAttributes,  // CSI ? parameters c
    Malformed,         // an answer begun that broke its form, or was cut off: no reply at all
};

struct TerminalAnswer {
    AnswerKind kind = AnswerKind::None;
    std::size_t length = 0;  // the bytes of the answer (all but None and Unfinished)
    // The name and version (Name), the colour as given (CursorColor,
    // Foreground), the style ("2 q": CursorStyle), the parameters (Identity).
    std::string_view text;
};

// The answer at the front of bytes. With moreMayFollow, the beginning of an
// answer is Unfinished; without it, an answer cut off is Malformed, taken as
// far as it came.
TerminalAnswer terminalAnswerAt(std::string_view bytes, bool moreMayFollow);

// An answer read as it comes, piece by piece, without keeping its bytes.
class AnswerReader {
public:
    // Takes the answer's bytes from the front of bytes, up to and with its
    // terminator; returns how many it took (all of them while it has not ended).
    std::size_t take(std::string_view bytes);
    // Whether the terminator has come.
    bool ended() const { return ended_; }
    // What the answer is, once it has ended: its kind, or Malformed.
    AnswerKind kind() const { return malformed_ ? AnswerKind::Malformed : kind_; }

private:
    friend struct BegunAnswer;
    enum class Form : std::uint8_t { String, StringOrBel, ControlSequence };
    AnswerReader(AnswerKind kind, Form form) : kind_(kind), form_(form) {}
    std::size_t takeString(std::string_view bytes);
    std::size_t takeControlSequence(std::string_view bytes);

    AnswerKind kind_;
    Form form_;
    bool afterEscape_ = false;  // the last byte taken was an ESC, which may begin ST
    bool malformed_ = false;
    bool ended_ = false;
};

// The answer whose introducer has come whole at the front of bytes: its
// reader, to be given the bytes after the introducer.
struct BegunAnswer {
    AnswerReader reader;
    std::size_t introducerLength;

    static std::optional<BegunAnswer> at(std::string_view bytes);
};

}  // namespace platform
