#include "platform/windows/devices/windows_printer_port.h"

#include <algorithm>

#include "platform/windows/devices/environment.h"
#include "platform/windows/process/control_events.h"

namespace platform::windows_host {

namespace {

// The most bytes of one write: what a serial printer at 9600 baud takes in
// about 4 s, well within the printer timeout.
constexpr std::size_t kPieceBytes = 4096;
// The wait for a busy pipe is counted in sleeps of this long, never by
// reading a clock.
constexpr int kBusySliceMilliseconds = 10;

DosStatus deviceError(std::uint8_t code) { return DosStatus::criticalError(CriticalError{false, code}); }

// A name in the device namespace (\\.\COM1): nothing is ever created there.
bool isDeviceName(const std::wstring& name) { return name.rfind(L"\\\\.\\", 0) == 0; }

// The reason of a failure in a few words, for the note at the end.
std::string reasonOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return "no such file or device";
        case ERROR_PATH_NOT_FOUND:
            return "no such folder";
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return "not a name of a file or device";
        case ERROR_ACCESS_DENIED:
            return "access denied";
        case ERROR_SHARING_VIOLATION:
            return "in use by another program";
        default:
            return "Windows error " + std::to_string(error);
    }
}

}  // namespace

DosStatus printerStatusOf(DWORD error) {
    switch (error) {
        case ERROR_OUT_OF_PAPER:
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return deviceError(critical_codes::OutOfPaper);
        case ERROR_NOT_READY:
        case ERROR_BUSY:
        case ERROR_PIPE_BUSY:
        case ERROR_SEM_TIMEOUT:
        case ERROR_TIMEOUT:
        case ERROR_COUNTER_TIMEOUT:
        case WAIT_TIMEOUT:
            return deviceError(critical_codes::NotReady);
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED:
        case ERROR_WRITE_FAULT:
            return deviceError(critical_codes::WriteFault);
        case ERROR_IO_DEVICE:
        case ERROR_GEN_FAILURE:
        case ERROR_CRC:
            return deviceError(critical_codes::GeneralFailure);
        default:
            return DosStatus::failed(dos_errors::AccessDenied);
    }
}

std::wstring WindowsPrinterPort::fromEnvironment() { return environmentValue(L"QUENDRILVASTEUM_PRINTER"); }

WindowsPrinterPort::~WindowsPrinterPort() { close(); }

std::string WindowsPrinterPort::quotedName() const { return "\"" + utf8Of(printer_) + "\""; }

DosStatus WindowsPrinterPort::unavailable(const std::string& reason, DosStatus status) {
    const std::string name = printer_.empty() ? std::string("none named") : quotedName();
    notes_.push_back("quendrilvasteum: cannot print to " + name + " (" + reason +
                     "); QUENDRILVASTEUM_PRINTER names the printer: a file or a device such as LPT1");
    return status;
}

HANDLE WindowsPrinterPort::breakEvent() const { return events_ != nullptr ? events_->breakEvent() : nullptr; }

bool WindowsPrinterPort::waitSlice() {
    const HANDLE event = breakEvent();
    if (event == nullptr) {
        ::Sleep(kBusySliceMilliseconds);
        return true;
    }
    if (::WaitForSingleObject(event, kBusySliceMilliseconds) != WAIT_OBJECT_0) return true;
    events_->takeBreak();
    return false;
}

DosStatus WindowsPrinterPort::open() {
    if (handle_ != INVALID_HANDLE_VALUE) return DosStatus::ok();
    if (printer_.empty()) return unavailable("no printer", DosStatus::failed(dos_errors::AccessDenied));
    const DWORD disposition = isDeviceName(printer_) ? OPEN_EXISTING : OPEN_ALWAYS;
    for (int slicesLeft = (timeoutMilliseconds_ + kBusySliceMilliseconds - 1) / kBusySliceMilliseconds;;) {
        handle_ = ::CreateFileW(printer_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
        if (handle_ != INVALID_HANDLE_VALUE) return DosStatus::ok();
        const DWORD error = ::GetLastError();
        // Every instance of the pipe serves another program: one may come free.
        if (error == ERROR_PIPE_BUSY && slicesLeft-- > 0) {
            if (!waitSlice()) return DosStatus::breakPressed();
            continue;
        }
        if (error == ERROR_PIPE_BUSY)
            notes_.push_back("quendrilvasteum: the printer " + quotedName() + " was busy for " +
                             durationText(timeoutMilliseconds_));
        const DosStatus status = printerStatusOf(error);
        if (status.critical) return status;
        return unavailable(reasonOf(error), status);
    }
}

DosStatus WindowsPrinterPort::write(std::string_view bytes) {
    if (handle_ == INVALID_HANDLE_VALUE) return DosStatus::failed(dos_errors::InvalidHandle);
    while (!bytes.empty()) {
        const std::string_view piece = bytes.substr(0, std::min(bytes.size(), kPieceBytes));
        const WaitedWrite sent = waiter_.write(handle_, piece, static_cast<DWORD>(timeoutMilliseconds_), breakEvent());
        // Every byte taken gives the printer its whole time again.
        bytes.remove_prefix(std::min<std::size_t>(sent.count, piece.size()));
        switch (sent.outcome) {
            case WriteOutcome::Written:
                // A device whose own timeout ended the write before it took anything.
                if (sent.count == 0) return printerStatusOf(ERROR_COUNTER_TIMEOUT);
                break;
            case WriteOutcome::Failed: {
                const DosStatus status = printerStatusOf(sent.error);
                // A refusal that is no failure of a printer is a printer that cannot be used.
                return status.critical ? status : unavailable(reasonOf(sent.error), status);
            }
            case WriteOutcome::Break:
                events_->takeBreak();
                return DosStatus::breakPressed();
            case WriteOutcome::TimedOut:
                if (sent.count > 0) break;
                notes_.push_back("quendrilvasteum: the printer " + quotedName() + " took no bytes for " +
                                 durationText(timeoutMilliseconds_));
                return printerStatusOf(ERROR_TIMEOUT);
        }
    }
    return DosStatus::ok();
}

std::optional<std::string> WindowsPrinterPort::close() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return std::nullopt;
}

std::vector<std::string> WindowsPrinterPort::finish() {
    close();
    std::vector<std::string> lines = std::move(notes_);
    notes_.clear();
    return lines;
}

}  // namespace platform::windows_host
