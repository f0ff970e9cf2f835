/*
 * Feeds printed bytes to a shell command through a pipe and reports how the command ended. A
 * successful start leaves the pipe's write end in input_ for the caller to fill; finish closes it,
 * polls for the child's end and gathers the messages kept in an in-memory file. The process number
 * marks a command still to be waited for, so finish reports on it once.
 */
#include "platform/linux/devices/print_command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/devices/printer_wait.h"
#include "platform/linux/process/signal_policy.h"

extern char** environ;

namespace platform::linux_host {

std::string oneLine(std::string_view text) {
    std::string line(text);
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and turn
    // into "?". "lp\n-s" becomes "lp?-s".
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return line;
}

PrintCommand::~PrintCommand() {
    // A command still running is left to run; its input ends with the program.
    closeInput();
    if (errors_ >= 0) ::close(errors_);
}

bool PrintCommand::start(const std::string& commandLine) {
    commandLine_ = commandLine;
    int ends[2];
    // Close-on-exec keeps the write end out of the child, which would otherwise hold its own input
    // open and never see its end. The copies made by dup2 below lose the flag.
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    // Only the program's end waits: the command reads its input as any other.
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    errors_ = ::memfd_create("quendrilvasteum-print-command-errors", MFD_CLOEXEC);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (errors_ >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, errors_, STDERR_FILENO);
    else
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The command gets the signals the program ignores as they were, and no blocked ones.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    // An ignored signal stays ignored across exec, so these must be reset explicitly.
    const sigset_t defaults = signalsIgnoredByPolicy();
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    char shell[] = "sh";
    char option[] = "-c";
    char* arguments[] = {shell, option, commandLine_.data(), nullptr};
    pid_t child = -1;
    const int failed = ::posix_spawn(&child, "/bin/sh", &actions, &attributes, arguments, environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (failed != 0) {
        ::close(ends[1]);
        // posix_spawn returns its error instead of setting errno; it is stored after the close,
        // which could change errno.
        errno = failed;
        return false;
    }
    process_ = child;
    input_ = ends[1];
    return true;
}

void PrintCommand::closeInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
}

std::vector<std::string> PrintCommand::finish(int timeoutMilliseconds, const BreakWatch& watch) {
    // A command that reads to the end of its input cannot finish while this end is open.
    closeInput();
    if (process_ <= 0) return {};
    PrinterWait wait(timeoutMilliseconds, watch);
    int status = 0;
    bool ended = false;
    bool interrupted = false;
    for (;;) {
        const pid_t waited = ::waitpid(process_, &status, WNOHANG);
        if (waited == process_) {
            ended = true;
            break;
        }
        if (waited < 0 && errno != EINTR) break;
        // Without a descriptor this waits one slice of at most 10 ms. A timeout of 25 ms gives
        // three slices, and the child is checked once more after the last.
        const WaitOutcome outcome = wait.next(-1, 0);
        interrupted = outcome == WaitOutcome::Break;
        if (outcome != WaitOutcome::Ready) break;
    }
    // A command still running does not count as failed. Exit status 3 or death by signal 9 does.
    failed_ = ended && (!WIFEXITED(status) || WEXITSTATUS(status) != 0);
    std::vector<std::string> lines = errorLines();
    const std::string named = "quendrilvasteum: the print command \"" + oneLine(commandLine_) + "\"";
    if (!ended)
        lines.push_back(named + " is still running " +
                        (interrupted ? "at the interrupt" : "after " + durationText(timeoutMilliseconds)) +
                        "; it is left to finish (process " + std::to_string(process_) + ")");
    else if (failed_)
        lines.push_back(named + " failed (" +
                        (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                           : "killed by signal " + std::to_string(WTERMSIG(status))) +
                        ")");
    // From here started() is false, while failed_ keeps the result.
    process_ = -1;
    return lines;
}

// What the command has written on its standard error, line by line.
std::vector<std::string> PrintCommand::errorLines() const {
    std::vector<std::string> lines;
    if (errors_ < 0) return lines;
    std::string text;
    char chunk[4096];
    off_t offset = 0;
    for (;;) {
        // The command shares this file's offset and may still be writing; pread leaves that offset
        // alone.
        const ssize_t got = ::pread(errors_, chunk, sizeof chunk, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
        offset += got;
    }
    std::size_t start = 0;
    // "a\n\nb\n" gives "a", "" and "b": empty lines stay, but a final newline adds none.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace platform::linux_host
