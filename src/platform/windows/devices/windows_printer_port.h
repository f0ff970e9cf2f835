// The printer on Windows, named by QUENDRILVASTEUM_PRINTER: a file or a
// device (LPT1, \\.\COM1, a shared printer \\server\name), opened for writing
// at its end; a missing file is created where its folder exists. With none
// named there is no printer: "Device unavailable" at the first printed line.
// Windows programs do not print through another program's standard input,
// so no print command is offered; a name that begins with "|" is no name
// Windows takes for a file, and so no printer.
//
// Failures answer as DOS and the printer's driver would: a printer that
// cannot be opened is unavailable; out of paper, and a full disk under a
// printer file, is out of paper; a device not ready or timed out is not
// ready; a pipe whose reader has gone is a write fault; a device that fails
// is the device's critical error; any other refusal is access denied. Why a
// printer could not be used is said again on standard error at the end.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/printer_port.h"

namespace platform::windows_host {

// What DOS and the critical-error handler make of a host failure (GetLastError) of the printer.
DosStatus printerStatusOf(DWORD error);

class WindowsPrinterPort final : public PrinterPort {
public:
    // The printer: the value of QUENDRILVASTEUM_PRINTER, or none.
    static std::wstring fromEnvironment();

    explicit WindowsPrinterPort(std::wstring printer) : printer_(std::move(printer)) {}
    ~WindowsPrinterPort() override;
    WindowsPrinterPort(const WindowsPrinterPort&) = delete;
    WindowsPrinterPort& operator=(const WindowsPrinterPort&) = delete;

    DosStatus open() override;
    DosStatus write(std::string_view bytes) override;
    std::optional<std::string> close() override;

    // At the program's end: the lines for standard error, why the printer could not be used.
    std::vector<std::string> finish();

private:
    DosStatus unavailable(const std::string& reason, DosStatus status);

    std::wstring printer_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::vector<std::string> notes_;
};

}  // namespace platform::windows_host
