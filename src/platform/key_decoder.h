// Terminal bytes to PC keys. A terminal sends a key as one byte (a character
// or a control character), as a UTF-8 character, or as an escape sequence
// (ESC [ A for Up). The decoder looks at the bytes at the front of what has
// come and tells whether they make a whole key, the start of one whose rest
// has not come yet, or no key at all (a broken sequence, invalid UTF-8).
//
// It is a pure function of the bytes: it keeps no state and never waits.
// Whoever reads the terminal decides how long to wait for the rest of a
// sequence, and then asks again saying that nothing more follows, which is how
// a lone ESC becomes Esc.
//
// Escape sequences are matched against a table of (bytes -> key): the common
// xterm, rxvt and Linux console forms, overridden by the forms that the
// terminal's own entry names. A sequence that is well formed but not in the
// table (Alt with a cursor key, Shift+Up, a mouse report) is a key without a
// use, so none of its bytes ever turns into a typed character. ESC followed
// by a byte that begins no sequence of the table is Esc, and then the key of
// that byte: tmux and GNU screen pass an Esc and the key typed after it on
// together, and the PC has no keys that begin with Esc. The answers a
// terminal gives when asked about itself are told apart, so that none
// becomes a key (terminal_answers.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace platform {

// How the bytes at the front of the input stand.
enum class Decode : std::uint8_t {
    Complete,  // a key, made of `length` bytes
    Partial,   // the start of a key whose rest has not come yet
    NoMatch,   // `length` bytes that make no key (broken sequence, invalid UTF-8)
    Answer,    // `length` bytes of a terminal's answer to a question: no key at all
    // `length` bytes that introduce a terminal's answer whose rest has not
    // come yet: it is read to its end, however late (BegunAnswer).
    AnswerBegun,
};

struct DecodedKey {
    Decode decode = Decode::Partial;
    // The key: for NoMatch (and the answers) a key without a use, for Partial nothing.
    Key key{};
    // The bytes the key (or the broken sequence, or the answer) takes; 0 for Partial.
    std::size_t length = 0;

    friend bool operator==(const DecodedKey&, const DecodedKey&) = default;
};

// One byte sequence a terminal sends for a key.
struct KeySequence {
    std::string bytes;
    Key key;
};

// The byte the terminal's erase key sends when its settings do not say.
inline constexpr std::uint8_t kDefaultEraseByte = 127;

// The longest escape sequence taken as one; a longer one is broken.
inline constexpr std::size_t kLongestSequence = 64;

// The sequences of the common terminals (xterm in both cursor-key modes, rxvt,
// the Linux console, screen and tmux), used under every terminal.
std::vector<KeySequence> commonKeySequences();

class KeyDecoder {
public:
    // terminalSequences: the terminal's own forms, which win over the common
    // ones; only escape sequences (and a Delete that sends 127) are taken.
    // eraseByte: what the terminal's erase key sends, Backspace (8 or 127;
    // anything else counts as 127).
    // utf8: whether characters come in UTF-8; otherwise every byte from 80h
    // is a key without a use.
    KeyDecoder(const std::vector<KeySequence>& terminalSequences, std::uint8_t eraseByte, bool utf8);

    // The key at the front of bytes. With moreMayFollow, bytes that may be the
    // start of a longer key give Partial, and an answer begun AnswerBegun;
    // without it, they are taken as they stand (a lone ESC is Esc, an answer
    // cut off is Answer), and the result is neither.
    DecodedKey decode(std::string_view bytes, bool moreMayFollow) const;

private:
    DecodedKey decodeEscape(std::string_view bytes, bool moreMayFollow) const;
    DecodedKey decodeSequence(std::string_view bytes, bool moreMayFollow) const;
    DecodedKey decodeAltKey(std::string_view bytes, bool moreMayFollow) const;
    DecodedKey decodePlain(std::string_view bytes, bool moreMayFollow) const;
    DecodedKey decodeUtf8(std::string_view bytes, bool moreMayFollow) const;
    void addSequence(const KeySequence& sequence);

    std::map<std::string, Key, std::less<>> sequences_;
    std::uint8_t eraseByte_;
    bool utf8_;
};

}  // namespace platform
