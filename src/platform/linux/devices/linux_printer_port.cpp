/*
 * Sends print bytes either to a path or, when the printer is given as a command, to the input of a
 * shell command, and answers host failures as DOS statuses. A caller opens, writes and closes; an
 * open while a descriptor or a command input is held changes nothing. Messages for the user gather
 * in notes_ during opens and writes, and finish hands them over together with the command's own
 * lines. Waiting for a FIFO's reader and waiting for room to write both go through a PrinterWait,
 * which can end in a break or a time-out.
 */
#include "platform/linux/devices/linux_printer_port.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/linux/devices/printer_path.h"

namespace platform::linux_host {

namespace {

constexpr const char* kDefaultPrinter = "/dev/lp0";

bool onlyBlanks(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

// The split between critical and failed matters to the callers: a critical status is returned as
// it is, while any other also leaves a note through unavailable. ENOENT, for example, falls to the
// default and becomes access denied with a note.
DosStatus printerStatusOf(int error) {
    const auto deviceError = [](std::uint8_t code) { return DosStatus::criticalError(CriticalError{false, code}); };
    switch (error) {
        case ENOSPC:
            return deviceError(critical_codes::OutOfPaper);
        case EAGAIN:
        case EBUSY:
        case ETIMEDOUT:
            return deviceError(critical_codes::NotReady);
        case EPIPE:
            return deviceError(critical_codes::WriteFault);
        case EIO:
            return deviceError(critical_codes::GeneralFailure);
        default:
            return DosStatus::failed(dos_errors::AccessDenied);
    }
}

std::string LinuxPrinterPort::fromEnvironment() {
    const char* named = std::getenv("QUENDRILVASTEUM_PRINTER");
    // A variable set to nothing counts as unset.
    return named == nullptr || *named == '\0' ? std::string(kDefaultPrinter) : std::string(named);
}

LinuxPrinterPort::~LinuxPrinterPort() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

DosStatus LinuxPrinterPort::open() {
    if (descriptor_ >= 0 || command_.input() >= 0) return DosStatus::ok();
    return isCommand() ? startCommand() : openPath();
}

DosStatus LinuxPrinterPort::unavailable(const std::string& reason, DosStatus status) {
    notes_.push_back("quendrilvasteum: cannot print to \"" + oneLine(printer_) + "\" (" + reason +
                     "); QUENDRILVASTEUM_PRINTER names the printer: a device, a file or |command");
    return status;
}

DosStatus LinuxPrinterPort::openPath() {
    PrinterWait wait(timeoutMilliseconds_, watch_);
    for (;;) {
        descriptor_ = openPrinterPath(printer_);
        if (descriptor_ >= 0) return DosStatus::ok();
        // Saved at once, because the calls that follow may change errno.
        const int error = errno;
        // A FIFO that no program reads yet: its reader may still come.
        if (error == ENXIO && isFifo(printer_)) {
            // The open failed, so there is no descriptor to poll, and Ready only means that the
            // open is tried again.
            const WaitOutcome outcome = wait.next(-1, 0);
            if (outcome == WaitOutcome::Break) return DosStatus::breakPressed();
            if (outcome == WaitOutcome::Ready) continue;
            notes_.push_back("quendrilvasteum: the printer \"" + oneLine(printer_) + "\" had no reader for " +
                             durationText(timeoutMilliseconds_));
            return printerStatusOf(ETIMEDOUT);
        }
        const DosStatus status = printerStatusOf(error);
        if (status.critical) return status;
        return unavailable(std::strerror(error), status);
    }
}

DosStatus LinuxPrinterPort::startCommand() {
    // Drops the leading mark: "|cat" runs "cat".
    const std::string commandLine = printer_.substr(1);
    if (onlyBlanks(commandLine))
        return unavailable("the print command is empty", DosStatus::failed(dos_errors::AccessDenied));
    if (!command_.start(commandLine))
        return unavailable(std::string("/bin/sh cannot be started: ") + std::strerror(errno),
                           DosStatus::failed(dos_errors::AccessDenied));
    return DosStatus::ok();
}

// On a failure, the bytes already taken stay taken, and the status does not tell how many they
// were.
DosStatus LinuxPrinterPort::write(std::string_view bytes) {
    const int descriptor = isCommand() ? command_.input() : descriptor_;
    if (descriptor < 0) return DosStatus::failed(dos_errors::InvalidHandle);
    PrinterWait wait(timeoutMilliseconds_, watch_);
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written > 0) {
            // A short write is normal: if 60 of 100 bytes are taken, the other 40 are offered
            // next, and the wait starts afresh, so the time-out measures a standstill and not the
            // whole write.
            bytes.remove_prefix(static_cast<std::size_t>(written));
            wait.restart();
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so EIO stands in for it; going round again could loop
        // without end.
        if (written == 0) return printerStatusOf(EIO);
        if (errno != EAGAIN) {
            const int error = errno;
            const DosStatus status = printerStatusOf(error);
            // A refusal that is no failure of a printer is a printer that cannot be used.
            return status.critical ? status : unavailable(std::strerror(error), status);
        }
        // The printer takes nothing for now.
        const WaitOutcome outcome = wait.next(descriptor, POLLOUT);
        if (outcome == WaitOutcome::Break) return DosStatus::breakPressed();
        if (outcome == WaitOutcome::TimedOut) {
            // A print command that takes nothing is named at the end, still running.
            if (!isCommand())
                notes_.push_back("quendrilvasteum: the printer \"" + oneLine(printer_) + "\" took no bytes for " +
                                 durationText(timeoutMilliseconds_));
            return printerStatusOf(ETIMEDOUT);
        }
    }
    return DosStatus::ok();
}

std::optional<std::string> LinuxPrinterPort::close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    command_.closeInput();
    return std::nullopt;
}

std::vector<std::string> LinuxPrinterPort::finish(const BreakWatch& interrupt) {
    // Closing comes first, since a command that reads to the end of its input would otherwise keep
    // waiting.
    close();
    std::vector<std::string> lines = std::move(notes_);
    // A moved-from vector has no promised content; clearing it keeps a later finish from repeating
    // notes.
    notes_.clear();
    for (std::string& line : command_.finish(timeoutMilliseconds_, interrupt)) lines.push_back(std::move(line));
    return lines;
}

}  // namespace platform::linux_host
