// The printer on Linux, named by QUENDRILVASTEUM_PRINTER (default /dev/lp0):
// a path to a device, a FIFO or a regular file, opened for writing at its end
// (see printer_path.h), or "|command", a command line run by /bin/sh that
// gets the printed bytes on its standard input (see print_command.h),
// started with the first printed line and waited for at the program's end.
//
// No printer can stop the program for ever: a printer that takes no bytes
// for the printer timeout (printer_wait.h), a FIFO that no program opens for
// reading included, is not ready, and the break key ends such a wait.
//
// Failures answer as DOS and the printer's driver would: a printer that
// cannot be opened or started is unavailable; the driver's "no space" is out
// of paper; "would block" for the whole timeout, "busy" and "timed out" are
// not ready; a command that has gone (a broken pipe: the program ignores
// SIGPIPE from its start) is a write fault; an I/O error is the device's
// critical error; any other refusal is access denied. Why a printer could not
// be used is said again on standard error at the end, in words of this host.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/linux/devices/print_command.h"
#include "platform/linux/devices/printer_wait.h"
#include "platform/printer_port.h"

namespace platform::linux_host {

// What DOS and the critical-error handler make of a host failure (errno) of the printer.
DosStatus printerStatusOf(int error);

class LinuxPrinterPort final : public PrinterPort {
public:
    // The printer: the value of QUENDRILVASTEUM_PRINTER, or /dev/lp0.
    static std::string fromEnvironment();

    explicit LinuxPrinterPort(std::string printer, int timeoutMilliseconds = printerTimeoutFromEnvironment())
        : printer_(std::move(printer)), timeoutMilliseconds_(timeoutMilliseconds) {}
    ~LinuxPrinterPort() override;
    LinuxPrinterPort(const LinuxPrinterPort&) = delete;
    LinuxPrinterPort& operator=(const LinuxPrinterPort&) = delete;

    // What a wait for the printer watches for the break key.
    void watchForBreak(BreakWatch watch) { watch_ = std::move(watch); }

    DosStatus open() override;
    DosStatus write(std::string_view bytes) override;
    // Ends the printing; a print command is waited for by finish.
    std::optional<std::string> close() override;

    // At the program's end, once the terminal is the shell's again: waits for
    // a print command (at most the printer timeout, or until the watch sees
    // an interrupt) and gives the lines for standard error: why the printer
    // could not be used, and what the print command wrote on its standard
    // error with a line naming it when it failed or is still running.
    std::vector<std::string> finish(const BreakWatch& interrupt = {});
    // Whether finish has a print command to wait for, and so an interrupt to watch for.
    bool commandToWaitFor() const { return command_.started(); }
    // Whether finish found the printout lost: a print command that failed.
    bool printoutLost() const { return command_.failed(); }

private:
    bool isCommand() const { return !printer_.empty() && printer_.front() == '|'; }
    DosStatus openPath();
    DosStatus startCommand();
    DosStatus unavailable(const std::string& reason, DosStatus status);

    std::string printer_;
    int timeoutMilliseconds_;
    BreakWatch watch_;
    int descriptor_ = -1;  // a printer named by a path
    PrintCommand command_;
    std::vector<std::string> notes_;  // for standard error at the end
};

}  // namespace platform::linux_host
