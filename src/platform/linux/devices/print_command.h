// A print command: a command line run by /bin/sh -c with the printed bytes on
// its standard input. Its standard output goes nowhere and its standard error
// into a file of its own in memory, so that nothing it says lands on the
// program's screen; what it said is shown on standard error at the end, once
// the terminal is the shell's again.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/linux/devices/printer_wait.h"

namespace platform::linux_host {

class PrintCommand {
public:
    PrintCommand() = default;
    ~PrintCommand();
    PrintCommand(const PrintCommand&) = delete;
    PrintCommand& operator=(const PrintCommand&) = delete;

    // Starts the command; false, with errno set, when it cannot be started.
    bool start(const std::string& commandLine);
    bool started() const { return process_ > 0; }
    // The command's standard input, non-blocking; -1 once closed.
    int input() const { return input_; }
    // Ends the command's input: the print job is complete.
    void closeInput();
    // Waits for the command to end, at most the given time or until the
    // watch sees the break, and gives the lines for standard error: what the
    // command wrote there, and then one line naming it when it failed or is
    // still running (it is left to run).
    std::vector<std::string> finish(int timeoutMilliseconds, const BreakWatch& watch = {});
    // Whether finish saw the command end badly (an exit status other than 0,
    // or a signal): the printout it was given is lost.
    bool failed() const { return failed_; }

private:
    std::vector<std::string> errorLines() const;

    std::string commandLine_;
    pid_t process_ = -1;
    int input_ = -1;
    int errors_ = -1;  // the command's standard error
    bool failed_ = false;
};

// A command line as one line of text: control characters shown as "?".
std::string oneLine(std::string_view text);

}  // namespace platform::linux_host
