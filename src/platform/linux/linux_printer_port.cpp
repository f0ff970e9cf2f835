#include "platform/linux/linux_printer_port.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/open_retrying.h"
#include "platform/linux/signal_policy.h"

extern char** environ;

namespace platform::linux_host {

namespace {

constexpr const char* kDefaultPrinter = "/dev/lp0";
constexpr int kOpenFlags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC;
constexpr mode_t kNewFileMode = 0666;

}  // namespace

DosStatus printerStatusOf(int error) {
    const auto deviceError = [](std::uint8_t code) { return DosStatus::criticalError(CriticalError{false, code}); };
    switch (error) {
        case ENOSPC: return deviceError(critical_codes::OutOfPaper);
        case EAGAIN:
        case EBUSY:
        case ETIMEDOUT: return deviceError(critical_codes::NotReady);
        case EPIPE: return deviceError(critical_codes::WriteFault);
        case EIO: return deviceError(critical_codes::GeneralFailure);
        default: return DosStatus::failed(dos_errors::AccessDenied);
    }
}

namespace {

// Whether a missing printer file may be made: its directory exists and is not /dev or below it.
bool mayCreate(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    char resolved[PATH_MAX];
    if (::realpath(directory.c_str(), resolved) == nullptr) return false;
    const std::string_view canonical = resolved;
    return canonical != "/dev" && canonical.substr(0, 5) != "/dev/";
}

// The command as one line of text: control characters shown as "?".
std::string oneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return line;
}

}  // namespace

std::string LinuxPrinterPort::fromEnvironment() {
    const char* named = std::getenv("QUENDRILVASTEUM_PRINTER");
    // A variable that is set but empty counts as unset.
    return named == nullptr || *named == '\0' ? std::string(kDefaultPrinter) : std::string(named);
}

LinuxPrinterPort::~LinuxPrinterPort() {
    if (descriptor_ >= 0 || command_ > 0) close();
}

DosStatus LinuxPrinterPort::open() {
    if (descriptor_ >= 0) return DosStatus::ok();
    // A printer that has gone shows as a broken pipe, not as the end of the program.
    ::signal(SIGPIPE, SIG_IGN);
    return isCommand() ? startCommand() : openPath();
}

DosStatus LinuxPrinterPort::openPath() {
    // A device is opened blocking: the program waits for the printer as long as its driver does.
    descriptor_ = openRetrying(printer_, kOpenFlags);
    if (descriptor_ < 0 && errno == ENOENT && mayCreate(printer_))
        descriptor_ = openRetrying(printer_, kOpenFlags | O_CREAT, kNewFileMode);
    return descriptor_ < 0 ? printerStatusOf(errno) : DosStatus::ok();
}

DosStatus LinuxPrinterPort::startCommand() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return DosStatus::failed(dos_errors::AccessDenied);

    // The command reads the pipe; its standard output goes nowhere, so that
    // nothing it says lands on the program's screen or redirected output.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    const sigset_t defaults = signalsIgnoredByPolicy();
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const std::string commandLine = printer_.substr(1);
    char shell[] = "sh";
    char option[] = "-c";
    char* arguments[] = {shell, option, const_cast<char*>(commandLine.c_str()), nullptr};
    pid_t child = -1;
    const int failed = ::posix_spawn(&child, "/bin/sh", &actions, &attributes, arguments, environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (failed != 0) {
        ::close(ends[1]);
        return DosStatus::failed(dos_errors::AccessDenied);
    }
    command_ = child;
    descriptor_ = ends[1];
    return DosStatus::ok();
}

DosStatus LinuxPrinterPort::write(std::string_view bytes) {
    if (descriptor_ < 0) return DosStatus::failed(dos_errors::InvalidHandle);
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return printerStatusOf(errno);
        if (written == 0) return printerStatusOf(EIO);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return DosStatus::ok();
}

std::optional<std::string> LinuxPrinterPort::close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    if (command_ <= 0) return std::nullopt;
    // The command's input has ended; it finishes the print job.
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(command_, &status, 0);
    } while (waited < 0 && errno == EINTR);
    command_ = -1;
    if (waited < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return std::nullopt;
    const std::string how = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                              : "killed by signal " + std::to_string(WTERMSIG(status));
    return "quendrilvasteum: the print command \"" + oneLine(printer_.substr(1)) + "\" failed (" + how + ")";
}

}  // namespace platform::linux_host
