// The process entry: makes the process state safe (the standard descriptors,
// the signal policy), answers --help and --version, builds the Linux machine
// and starts the program on it.
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/start_program.h"
#include "dialogue/program.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/process/linux_standard_streams.h"
#include "platform/linux/process/signal_policy.h"
#include "platform/linux/process/standard_descriptors.h"

namespace {

constexpr std::string_view kHelp =
    "quendrilvasteum - arranges ten phrases at random\n"
    "\n"
    "usage: quendrilvasteum [--help | --version]\n"
    "\n"
    "Asks for a minimum number of lines and ten phrases, then draws a random\n"
    "arrangement of them and writes it to the screen, to the printer or to the\n"
    "results file c:\\results.txt on drive C. Typing overwrites, as on the PC\n"
    "(Ins or Ctrl+R inserts); Ctrl+C ends the program with *Break*.\n"
    "\n"
    "environment:\n"
    "  QUENDRILVASTEUM_DRIVE_C   the directory that stands for drive C\n"
    "                            (default $XDG_DATA_HOME/quendrilvasteum/drive_c)\n"
    "  QUENDRILVASTEUM_PRINTER   the printer: a device or file path, or |command\n"
    "                            (default /dev/lp0)\n"
    "\n"
    "exit status: 0 at the normal end and after Ctrl+C, 255 when the run failed\n"
    "(a run-time error, a print command that failed), 1 when the terminal is\n"
    "too small, 2 for a wrong argument.\n"
    "\n"
    "The manual page, man quendrilvasteum, says the rest: the keys, pipes and\n"
    "redirection, the results file and the printer, signals and exit codes.\n";

// Writes the answer to --help or --version; a standard output that refuses
// it is a failure (status 1), as for the other command-line tools.
int answer(std::string_view text) {
    if (const auto failure = platform::linux_host::writeToStandardOutput(text)) {
        platform::linux_host::writeLineToStandardError(*failure);
        return 1;
    }
    return 0;
}

// Puts the machine back and gives the exit code: a printout that a print
// command lost at the end is a failure of the printer, as one met while
// printing is.
int ended(platform::linux_host::LinuxPlatform& host, int exitCode) {
    return host.end() ? console::kExitRunTimeError : exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    platform::linux_host::makeStandardDescriptorsSafe();
    platform::linux_host::setSignalPolicy();
    if (argc > 1) {
        const std::string_view argument = argv[1];
        if (argc == 2 && argument == "--help") return answer(kHelp);
        if (argc == 2 && argument == "--version")
            return answer(std::string("quendrilvasteum ") + QUENDRILVASTEUM_VERSION + "\n");
        platform::linux_host::writeLineToStandardError("quendrilvasteum: takes no arguments (try --help)");
        return 2;
    }
    platform::linux_host::LinuxPlatform host;
    if (host.startProblem()) {
        platform::linux_host::writeLineToStandardError("quendrilvasteum: " + *host.startProblem());
        return 1;
    }
    // A piped run ends at the end of its input, where it is met (with the
    // exit at once, nothing is left to undo on the way back to here).
    const auto endAtOnce = [&host](int exitCode) { std::exit(ended(host, exitCode)); };
    const int exitCode = console::startProgram(
        host.platform(), [](console::Services& services) { dialogue::runProgram(services); }, endAtOnce);
    return ended(host, exitCode);
}
