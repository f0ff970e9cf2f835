#include "platform/windows/devices/windows_printer_port.h"

#include "platform/windows/devices/environment.h"

namespace platform::windows_host {

namespace {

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
        case ERROR_SEM_TIMEOUT:
        case ERROR_TIMEOUT:
        case WAIT_TIMEOUT:
            return deviceError(critical_codes::NotReady);
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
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

DosStatus WindowsPrinterPort::unavailable(const std::string& reason, DosStatus status) {
    const std::string name = printer_.empty() ? std::string("none named") : "\"" + utf8Of(printer_) + "\"";
    notes_.push_back("quendrilvasteum: cannot print to " + name + " (" + reason +
                     "); QUENDRILVASTEUM_PRINTER names the printer: a file or a device such as LPT1");
    return status;
}

DosStatus WindowsPrinterPort::open() {
    if (handle_ != INVALID_HANDLE_VALUE) return DosStatus::ok();
    if (printer_.empty()) return unavailable("no printer", DosStatus::failed(dos_errors::AccessDenied));
    const DWORD disposition = isDeviceName(printer_) ? OPEN_EXISTING : OPEN_ALWAYS;
    handle_ = ::CreateFileW(printer_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        const DosStatus status = printerStatusOf(error);
        if (status.critical) return status;
        return unavailable(reasonOf(error), status);
    }
    // A file is printed at its end.
    if (::GetFileType(handle_) == FILE_TYPE_DISK) ::SetFilePointerEx(handle_, LARGE_INTEGER{}, nullptr, FILE_END);
    return DosStatus::ok();
}

DosStatus WindowsPrinterPort::write(std::string_view bytes) {
    if (handle_ == INVALID_HANDLE_VALUE) return DosStatus::failed(dos_errors::InvalidHandle);
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            return printerStatusOf(::GetLastError());
        if (written == 0) return printerStatusOf(ERROR_WRITE_FAULT);
        bytes.remove_prefix(written);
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
