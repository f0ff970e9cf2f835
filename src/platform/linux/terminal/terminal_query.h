// Asking the terminal about itself, once at start, where the environment and
// the terminfo entry leave open what it can do or how it was set: its name,
// its cursor colour, or mlterm's default foreground and cursor style. The
// question is answered on the terminal's input line, among whatever keys are
// typed meanwhile: those are kept, in order, for the keyboard.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::linux_host {

struct TerminalReply {
    std::optional<std::string> name;         // as the terminal gives it ("tmux 3.3a")
    std::optional<std::string> cursorColor;  // as the terminal gives it ("rgb:0000/0000/0000")
    std::optional<std::string> foreground;   // the default foreground, as the terminal gives it
    std::optional<std::string> cursorStyle;  // as DECSCUSR sets it ("2 q"); empty: none reported
    std::optional<std::string> identity;     // the secondary device attributes' parameters ("24;279;0")
    std::string typedMeanwhile;              // every byte read that was no answer
};

// Writes a question (one of terminal_answers.h, ended by the request for the
// device attributes) to the terminal fd (raw, unechoed) and reads until the
// answer to that request comes, or nothing comes for waitMilliseconds.
TerminalReply askTerminal(int fd, std::string_view question, int waitMilliseconds);

// The terminal's name (XTVERSION).
TerminalReply askTerminalName(int fd, int waitMilliseconds);
// The terminal's cursor colour (OSC 12 asked).
TerminalReply askTerminalCursorColor(int fd, int waitMilliseconds);
// The terminal's default foreground (OSC 10 asked) and cursor style
// (DECRQSS), and with withIdentity its secondary device attributes.
TerminalReply askTerminalForegroundAndCursorStyle(int fd, int waitMilliseconds, bool withIdentity);

}  // namespace platform::linux_host
