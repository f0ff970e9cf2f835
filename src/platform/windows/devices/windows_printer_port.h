// The printer on Windows, named by QUENDRILVASTEUM_PRINTER: a file or a
// device (LPT1, \\.\COM1, a named pipe \\.\pipe\NAME, a shared printer
// \\server\name), opened for writing at its end; a missing file is created
// where its folder exists. With none named there is no printer: "Device
// unavailable" at the first printed line. Windows programs do not print
// through another program's standard input, so no print command is offered;
// a name that begins with "|" is no name Windows takes for a file, and so no
// printer.
//
// No printer can stop the program for ever: a printer that takes no bytes
// for the printer timeout (platform/printer_timeout.h), a pipe whose reader
// stops reading included, is not ready, and so is a pipe whose every
// instance stays busy with other programs for that long. The bytes go in
// overlapped writes of at most 4 KB, each waited for (waited_write.h), so
// that a slow printer that takes bytes all the time is never taken for one
// that takes none. The break (the console control handler's event) ends
// such a wait.
//
// Failures answer as DOS and the printer's driver would: a printer that
// cannot be opened is unavailable; out of paper, and a full disk under a
// printer file, is out of paper; a device not ready, busy or timed out is not
// ready; a pipe whose reader has gone is a write fault; a device that fails
// is the device's critical error; any other refusal is access denied. Why a
// printer could not be used, or what it did not do in time, is said again on
// standard error at the end.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/printer_port.h"
#include "platform/printer_timeout.h"
#include "platform/windows/devices/waited_write.h"

namespace platform::windows_host {

class ControlEvents;

// What DOS and the critical-error handler make of a host failure (GetLastError) of the printer.
DosStatus printerStatusOf(DWORD error);

class WindowsPrinterPort final : public PrinterPort {
public:
    // The printer: the value of QUENDRILVASTEUM_PRINTER, or none.
    static std::wstring fromEnvironment();

    explicit WindowsPrinterPort(std::wstring printer, int timeoutMilliseconds = printerTimeoutFromEnvironment())
        : printer_(std::move(printer)), timeoutMilliseconds_(timeoutMilliseconds) {}
    ~WindowsPrinterPort() override;
    WindowsPrinterPort(const WindowsPrinterPort&) = delete;
    WindowsPrinterPort& operator=(const WindowsPrinterPort&) = delete;

    // The break that ends a wait for the printer, taken when it does.
    void watchForBreak(ControlEvents& events) { events_ = &events; }

    DosStatus open() override;
    DosStatus write(std::string_view bytes) override;
    std::optional<std::string> close() override;

    // At the program's end: the lines for standard error, why the printer could not be used.
    std::vector<std::string> finish();

private:
    DosStatus unavailable(const std::string& reason, DosStatus status);
    // Waits one slice of the wait for a busy pipe: false when the break ended it.
    bool waitSlice();
    HANDLE breakEvent() const;
    std::string quotedName() const;

    std::wstring printer_;
    int timeoutMilliseconds_;
    ControlEvents* events_ = nullptr;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    WriteWaiter waiter_;
    std::vector<std::string> notes_;
};

}  // namespace platform::windows_host
