// The answers a terminal sends on the same line as the keys when it is asked
// about itself. The program asks for the terminal's name (XTVERSION, CSI > q)
// or its cursor colour (OSC 12 ; ?), with a request for its device attributes
// (DA1, CSI c) behind it: every terminal answers the second, so its answer
// marks the end of the replies.
// An answer can come late, after the program stopped waiting for it, so the
// keyboard must know one when it sees one: none of its bytes is a key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// The question: the terminal's name, then its device attributes.
inline constexpr std::string_view kAskTerminalName = "\x1b[>q\x1b[c";
// The question: the cursor's colour, then the device attributes.
inline constexpr std::string_view kAskCursorColor = "\x1b]12;?\x07\x1b[c";

enum class AnswerKind : std::uint8_t {
    None,              // the bytes do not begin an answer
    Unfinished,        // they begin one whose rest has not come yet
    Name,              // DCS > | name ST
    CursorColor,       // OSC 12 ; colour, ended by BEL or ST
    DeviceAttributes,  // CSI ? parameters c
};

struct TerminalAnswer {
    AnswerKind kind = AnswerKind::None;
    std::size_t length = 0;  // the bytes of the answer (all but None and Unfinished)
    std::string_view text;   // the name and version (Name), the colour as given (CursorColor)
};

// The answer at the front of bytes. With moreMayFollow, the beginning of an
// answer is Unfinished; without it, a name or colour cut off is taken as far
// as it came.
TerminalAnswer terminalAnswerAt(std::string_view bytes, bool moreMayFollow);

}  // namespace platform
