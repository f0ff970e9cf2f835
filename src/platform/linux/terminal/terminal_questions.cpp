#include "platform/linux/terminal/terminal_questions.h"

#include "platform/linux/process/environment_variable.h"
#include "platform/linux/terminal/mlterm_cursor.h"

namespace platform::linux_host {

namespace {

// The terminals that would show an OSC they do not know as text.
bool printsUnknownQuestions(std::string_view terminalType) {
    return terminalType.empty() || terminalType == "dumb" || namesLinuxConsole(terminalType);
}

}  // namespace

bool namesLinuxConsole(std::string_view terminalType) { return terminalType.starts_with("linux"); }

TerminalQuestions questionsFor(const TerminalProfile& profile, bool lineDevice) {
    TerminalQuestions questions;
    if (lineDevice) return questions;
    const bool tmux = environmentVariable("TMUX").has_value();
    questions.name = tmux;
    // Under tmux the cursor is the outer terminal's, drawn as tmux tells it.
    const MltermSign mlterm = tmux ? MltermSign::None : mltermSign(profile.terminalType, environmentVariable("MLTERM"));
    questions.foregroundAndCursorStyle = mlterm != MltermSign::None;
    questions.identity = mlterm == MltermSign::NamedByVariable;
    // mlterm answers no question about its cursor's colour.
    questions.cursorColor = profile.facts.cursorColorSet.empty() && !printsUnknownQuestions(profile.terminalType) &&
                            mlterm != MltermSign::Named;
    return questions;
}

}  // namespace platform::linux_host
