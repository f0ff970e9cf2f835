// The process entry of the Windows console edition, as main.cpp is of the
// Linux one: answers --help and --version, builds the Windows machine and
// starts the program on it.
#include <string>
#include <string_view>

#include "console/start_program.h"
#include "dialogue/program.h"
#include "platform/windows/process/windows_standard_streams.h"
#include "platform/windows/windows_platform.h"

namespace {

// Nothing derives this text from the code, so a change to the arguments or to the statuses main
// returns has to be made here by hand.
constexpr std::string_view kHelp =
    "quendrilvasteum - arranges ten phrases at random\n"
    "\n"
    "usage: quendrilvasteum\n"
    "\n"
    "Asks for a minimum number of lines and ten phrases, then draws a random\n"
    "arrangement of them and writes it to the screen, to the printer or to the\n"
    "results file c:\\results.txt on drive C. It takes no arguments.\n"
    "\n"
    "It draws in the console, 80 (or 40) columns by 25 rows, in a screen of its\n"
    "own; the console shows again what it showed before when the program ends.\n"
    "\n"
    "keys: typing overwrites, as on the PC; Ins or Ctrl+R switches to insert.\n"
    "Ctrl+C or Ctrl+Break shows *Break* and \"Hit any key to return to system\",\n"
    "and the program ends at the next key. Ctrl+Z, Ctrl+D, Ctrl+S and Ctrl+Q\n"
    "type characters, as on the PC. Alt with the number pad types the character\n"
    "of that number.\n"
    "\n"
    "files: c:\\results.txt is the file results.txt in the drive C folder.\n"
    "The results file and the printout are in code page 437, as on the PC.\n"
    "\n"
    "environment:\n"
    "  QUENDRILVASTEUM_DRIVE_C   the folder that stands for drive C\n"
    "                            (default %LOCALAPPDATA%\\quendrilvasteum\\drive_c)\n"
    "  QUENDRILVASTEUM_PRINTER   the printer: a file, or a device such as LPT1\n"
    "                            (none by default: \"Device unavailable\")\n"
    "\n"
    "exit status: 0 at the normal end and after Ctrl+C, 255 after a run-time\n"
    "error, 1 when the console window is too narrow, 2 for a wrong argument.\n";

// Writes the answer to --help or --version; a standard output that refuses
// it is a failure (status 1), as for the other command-line tools.
int answer(std::string_view text) {
    // The call gives back nothing on success and otherwise the line to report, so the branch is
    // entered only on failure.
    if (const auto failure = platform::windows_host::writeToStandardOutput(text)) {
        platform::windows_host::writeErrorLine(*failure);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Arguments are settled before the machine is built, so --help, --version and a wrong argument
    // never begin a console session.
    if (argc > 1) {
        const std::string_view argument = argv[1];
        // The count is tested along with the word: "--help extra" makes argc 3, matches neither
        // test and ends with status 2.
        if (argc == 2 && argument == "--help") return answer(kHelp);
        // The joined string is a temporary that lives until answer has returned, long enough for
        // the view taken of it.
        if (argc == 2 && argument == "--version")
            return answer(std::string("quendrilvasteum ") + QUENDRILVASTEUM_VERSION + "\n");
        platform::windows_host::writeErrorLine("quendrilvasteum: takes no arguments (try --help)");
        return 2;
    }
    // Its destructor puts the console back and flushes the output still held, on the early return
    // below as well as after the program's end.
    platform::windows_host::WindowsPlatform host;
    if (host.startProblem()) {
        platform::windows_host::writeErrorLine("quendrilvasteum: " + *host.startProblem());
        return 1;
    }
    // The program works on devices that host owns, so host has to outlive this call; the status is
    // computed before host is destroyed.
    return console::startProgram(host.platform(), [](console::Services& services) { dialogue::runProgram(services); });
}
