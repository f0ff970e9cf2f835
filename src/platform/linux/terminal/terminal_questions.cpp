#include "platform/linux/terminal/terminal_questions.h"

#include <cstdlib>

namespace platform::linux_host {

namespace {

bool underTmux() {
    const char* const tmux = std::getenv("TMUX");
    return tmux != nullptr && *tmux != '\0';
}

// The terminals that would show an OSC they do not know as text.
bool printsUnknownQuestions(std::string_view terminalType) {
    return terminalType.empty() || terminalType == "dumb" || namesLinuxConsole(terminalType);
}

}  // namespace

bool namesLinuxConsole(std::string_view terminalType) { return terminalType.starts_with("linux"); }

TerminalQuestions questionsFor(const TerminalProfile& profile, bool lineDevice) {
    TerminalQuestions questions;
    if (lineDevice) return questions;
    questions.name = underTmux();
    questions.cursorColor = profile.facts.cursorColorSet.empty() && !printsUnknownQuestions(profile.terminalType);
    return questions;
}

}  // namespace platform::linux_host
