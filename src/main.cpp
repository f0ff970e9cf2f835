// The process entry: makes the process state safe (the standard descriptors,
// the signal policy), answers --help and --version, builds the Linux machine
// and starts the program on it.
#include <iostream>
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
    "usage: quendrilvasteum\n"
    "\n"
    "Asks for a minimum number of lines and ten phrases, then draws a random\n"
    "arrangement of them and writes it to the screen, to the printer or to the\n"
    "results file c:\\results.txt on drive C. It takes no arguments.\n"
    "\n"
    "keys: typing overwrites, as on the PC; Ins or Ctrl+R switches to insert.\n"
    "Ctrl+C shows *Break* and \"Hit any key to return to system\", and the\n"
    "program ends at the next key. SIGINT (kill -INT) does the same while the\n"
    "answers are typed at the terminal; with no terminal at all it ends the\n"
    "program as it ends any program, without *Break* (status 130 in the shell).\n"
    "Ctrl+Z, Ctrl+D, Ctrl+S and Ctrl+Q type characters, as on the PC: to\n"
    "suspend the program, send it SIGTSTP (kill -TSTP PID).\n"
    "\n"
    "files: c:\\results.txt is the file results.txt in the drive C directory.\n"
    "The results file and the printout are in code page 437, as on the PC:\n"
    "read them with iconv -f CP437 (for example iconv -f CP437 results.txt).\n"
    "\n"
    "environment:\n"
    "  QUENDRILVASTEUM_DRIVE_C   the directory that stands for drive C\n"
    "                            (default $XDG_DATA_HOME/quendrilvasteum/drive_c,\n"
    "                            with ~/.local/share for an unset XDG_DATA_HOME)\n"
    "  QUENDRILVASTEUM_PRINTER   the printer: a device or file path, or |command\n"
    "                            to print through a command (default /dev/lp0)\n"
    "\n"
    "exit status: 0 at the normal end and after Ctrl+C, 255 after a run-time\n"
    "error, when the terminal cannot be read or a print command failed at the\n"
    "end, 1 when the terminal is too small, 2 for a wrong argument. A terminal\n"
    "that hangs up ends the program as SIGHUP does.\n";

// Writes the answer to --help or --version; a standard output that refuses
// it is a failure (status 1), as for the other command-line tools.
int answer(std::string_view text) {
    if (const auto failure = platform::linux_host::writeToStandardOutput(text)) {
        std::cerr << *failure << "\n";
        return 1;
    }
    return 0;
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
        std::cerr << "quendrilvasteum: takes no arguments (try --help)\n";
        return 2;
    }
    platform::linux_host::LinuxPlatform host;
    if (host.startProblem()) {
        std::cerr << "quendrilvasteum: " << *host.startProblem() << "\n";
        return 1;
    }
    const int exitCode =
        console::startProgram(host.platform(), [](console::Services& services) { dialogue::runProgram(services); });
    // A printout that a print command lost at the end is a failure of the
    // printer, as one met while printing is.
    if (host.end()) return console::kExitRunTimeError;
    return exitCode;
}
