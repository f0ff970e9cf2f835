// Run-time errors: a failure anywhere is raised by its number and reported at
// the program's top, which ends the program. Nothing is retried and no error is
// passed back to a caller.
//
// The report names the place the failing operation was called from as a DOS
// far address, SSSS:OOOO. Operations that can fail take the caller's
// CallSite as a defaulted last argument and pass it on, so the
// address names the call site and is the same in every run of a build.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/call_site.h"

namespace console {

// Error numbers of the run-time errors this program can meet.
namespace errors {
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int DivisionByZero = 11;
inline constexpr int OutOfStringSpace = 14;
inline constexpr int DeviceTimeout = 24;
inline constexpr int DeviceFault = 25;
inline constexpr int OutOfPaper = 27;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIoError = 57;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEndOfFile = 62;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int DiskMediaError = 72;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
// Failures of the memory manager, reported without a location and never
// followed by the key wait.
inline constexpr int DosMemoryArenaError = -1;
inline constexpr int FarHeapCorrupt = -2;
}  // namespace errors

// A far address in the program's code.
struct CodeLocation {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;

    static CodeLocation of(const CallSite& where);
    friend bool operator==(const CodeLocation&, const CodeLocation&) = default;
};

struct RunTimeError {
    int number = 0;
    CodeLocation location;

    // The message of the error number; "Unprintable error" for a number without one.
    std::string_view message() const;
    // Whether the error is one of the memory manager's (no location, no key wait).
    bool isMemoryManagerFailure() const;
};

// The exception that carries a raised run-time error to the program's top.
struct RunTimeErrorRaised {
    RunTimeError error;
};

[[noreturn]] void raiseRunTimeError(int errorNumber, CallSite where = CallSite::current());

// Ends the program on a run-time error met where no caller has anything left
// to undo (the end of the input at a prompt). While an ending in place is
// set, it runs from here, and the error is not carried back through every
// caller; otherwise the error is raised as raiseRunTimeError raises it.
[[noreturn]] void endOnRunTimeError(int errorNumber, CallSite where = CallSite::current());

// Sets, while it lives, the ending that endOnRunTimeError runs in place. The
// ending does not return: it ends the process, or leaves by an exception.
class RunTimeErrorEndingInPlace {
public:
    explicit RunTimeErrorEndingInPlace(std::function<void(const RunTimeError&)> ending);
    ~RunTimeErrorEndingInPlace();
    RunTimeErrorEndingInPlace(const RunTimeErrorEndingInPlace&) = delete;
    RunTimeErrorEndingInPlace& operator=(const RunTimeErrorEndingInPlace&) = delete;

private:
    friend void endOnRunTimeError(int errorNumber, CallSite where);

    std::function<void(const RunTimeError&)> ending_;
    RunTimeErrorEndingInPlace* previous_;
};

// The report of a run-time error: CR LF, the message, " in module ", the
// module name, " at address " and the location, CR LF.
std::string runTimeErrorReport(const RunTimeError& error);

}  // namespace console
