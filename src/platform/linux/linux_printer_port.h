// The printer on Linux, named by QUENDRILVASTEUM_PRINTER (default /dev/lp0):
// a path to a device, a FIFO or a regular file, opened for writing at its end
// (a missing regular file is created when its directory exists, but nothing
// is ever created under /dev), or "|command", a command line run by /bin/sh
// that gets the printed bytes on its standard input, started with the first
// printed line and waited for at the program's end.
//
// Failures answer as DOS and the printer's driver would: a printer that
// cannot be opened or started is unavailable; the driver's "no space" is out
// of paper; "would block", "busy" and "timed out" are not ready; a command
// that has gone (broken pipe; SIGPIPE is ignored) is a write fault; an I/O
// error is the device's critical error; any other refusal is access denied.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/printer_port.h"

namespace platform::linux_host {

// What DOS and the critical-error handler make of a host failure (errno) of the printer.
DosStatus printerStatusOf(int error);

class LinuxPrinterPort final : public PrinterPort {
public:
    // The printer: the value of QUENDRILVASTEUM_PRINTER, or /dev/lp0.
    static std::string fromEnvironment();

    explicit LinuxPrinterPort(std::string printer) : printer_(std::move(printer)) {}
    ~LinuxPrinterPort() override;
    LinuxPrinterPort(const LinuxPrinterPort&) = delete;
    LinuxPrinterPort& operator=(const LinuxPrinterPort&) = delete;

    DosStatus open() override;
    DosStatus write(std::string_view bytes) override;
    std::optional<std::string> close() override;

private:
    bool isCommand() const { return !printer_.empty() && printer_.front() == '|'; }
    DosStatus openPath();
    DosStatus startCommand();

    std::string printer_;
    int descriptor_ = -1;
    pid_t command_ = -1;
};

}  // namespace platform::linux_host
