// Asking the terminal for its name, once at start, where the environment and
// the terminfo entry leave open what it can do. The question is answered on
// the terminal's input line, among whatever keys are typed meanwhile: those
// are kept, in order, for the keyboard.
#pragma once

#include <optional>
#include <string>

namespace platform::linux_host {

struct TerminalNameReply {
    std::optional<std::string> name;  // as the terminal gives it ("tmux 3.3a")
    std::string typedMeanwhile;       // every byte read that was no answer
};

// Writes the question to the terminal fd (raw, unechoed) and reads until the
// answer's end marker comes, or nothing comes for waitMilliseconds.
TerminalNameReply askTerminalName(int fd, int waitMilliseconds);

}  // namespace platform::linux_host
