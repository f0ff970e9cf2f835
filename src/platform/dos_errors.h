// How DOS answers a file or device call that fails. A plain failure comes back
// to the caller as an error code (with the extended error of function 59h
// beside it); a failure of the disk or the device itself goes instead to the
// critical-error handler (interrupt 24h), which the program takes over and
// which never returns to the call. Both are values here, so the channels can
// act on them as DOS and the handler would.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// DOS error codes (AX with carry set) and extended errors (function 59h).
namespace dos_errors {
inline constexpr std::uint16_t InvalidFunction = 0x01;
inline constexpr std::uint16_t FileNotFound = 0x02;
inline constexpr std::uint16_t PathNotFound = 0x03;
inline constexpr std::uint16_t NoHandleLeft = 0x04;
inline constexpr std::uint16_t AccessDenied = 0x05;
inline constexpr std::uint16_t InvalidHandle = 0x06;
inline constexpr std::uint16_t InvalidDrive = 0x0F;
inline constexpr std::uint16_t GeneralFailure = 0x1F;
inline constexpr std::uint16_t SharingViolation = 0x20;
inline constexpr std::uint16_t LockViolation = 0x21;
inline constexpr std::uint16_t DirectoryFull = 0x52;
}  // namespace dos_errors

// What DOS hands to the critical-error handler: disk or device, and the
// driver's error code (the low byte of DI).
struct CriticalError {
    bool diskError = true;
    std::uint8_t code = 0;

    friend bool operator==(const CriticalError&, const CriticalError&) = default;
};

namespace critical_codes {
inline constexpr std::uint8_t WriteProtected = 0x00;
inline constexpr std::uint8_t UnknownUnit = 0x01;
inline constexpr std::uint8_t NotReady = 0x02;
inline constexpr std::uint8_t UnknownMedia = 0x07;
inline constexpr std::uint8_t OutOfPaper = 0x09;
inline constexpr std::uint8_t WriteFault = 0x0A;
inline constexpr std::uint8_t GeneralFailure = 0x0C;
}  // namespace critical_codes

// The outcome of one DOS call.
struct DosStatus {
    std::uint16_t error = 0;          // 0 when the call succeeded
    std::uint16_t extendedError = 0;  // what function 59h would report for the error
    std::optional<CriticalError> critical;
    // The break key was pressed while DOS waited for the device: DOS calls
    // the program's Ctrl+C handler (interrupt 23h) instead of returning.
    bool ctrlBreak = false;

    bool succeeded() const { return error == 0 && !critical && !ctrlBreak; }

    static DosStatus ok() { return DosStatus{}; }
    static DosStatus failed(std::uint16_t error, std::uint16_t extendedError = 0) {
        return DosStatus{error, extendedError == 0 ? error : extendedError, std::nullopt};
    }
    static DosStatus criticalError(CriticalError error) { return DosStatus{0, 0, error}; }
    static DosStatus breakPressed() { return DosStatus{0, 0, std::nullopt, true}; }
    friend bool operator==(const DosStatus&, const DosStatus&) = default;
};

// The outcome of a DOS call that gives back a value (a handle, a position, a count).
template <typename T>
struct DosResult {
    DosStatus status;
    T value{};

    bool succeeded() const { return status.succeeded(); }
};

}  // namespace platform
