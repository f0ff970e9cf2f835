#include "console/run_time_error.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace console {

namespace {

// The size must match the entries: a larger one would add zeroed pairs, giving number 0 an empty
// message instead of "Unprintable error".
constexpr std::array<std::pair<int, std::string_view>, 20> kMessages{{
    {errors::Overflow, "Overflow"},
    {errors::OutOfMemory, "Out of memory"},
    {errors::DivisionByZero, "Division by zero"},
    {errors::OutOfStringSpace, "Out of string space"},
    {errors::DeviceTimeout, "Device timeout"},
    {errors::DeviceFault, "Device fault"},
    {errors::OutOfPaper, "Out of paper"},
    {errors::FileNotFound, "File not found"},
    {errors::DeviceIoError, "Device I/O error"},
    {errors::DiskFull, "Disk full"},
    {errors::InputPastEndOfFile, "Input past end of file"},
    {errors::TooManyFiles, "Too many files"},
    {errors::DeviceUnavailable, "Device unavailable"},
    {errors::PermissionDenied, "Permission denied"},
    {errors::DiskNotReady, "Disk not ready"},
    {errors::DiskMediaError, "Disk-media error"},
    {errors::PathFileAccessError, "Path/File access error"},
    {errors::PathNotFound, "Path not found"},
    {errors::DosMemoryArenaError, "DOS memory-arena error"},
    {errors::FarHeapCorrupt, "Far heap corrupt"},
}};

// The three trailing blanks are printed too, so four blanks stand before "at address".
constexpr std::string_view kModuleName = "KAVUL   ";

// The ending endOnRunTimeError runs in place, the innermost one set.
RunTimeErrorEndingInPlace* endingInPlace = nullptr;

// FNV-1a over a text, folded to 16 bits.
std::uint16_t hash16(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (char c : text) {
        // Without the cast, a byte from 80h up would be sign-extended where char is signed,
        // changing the upper bits of the hash.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    // For an empty text the hash is still 811C9DC5h, which folds to 811Ch xor 9DC5h = 1CD9h.
    return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFF));
}

// Four upper-case hexadecimal digits, as the report writes each half of an address.
void appendHex4(std::string& text, std::uint16_t value) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
}

std::string_view baseName(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

CodeLocation CodeLocation::of(const CallSite& where) {
    // The source file stands for the code segment and the line for the offset:
    // the same call site gives the same address in every run and in every
    // build directory.
    const auto line = static_cast<std::uint32_t>(where.line());
    return CodeLocation{hash16(baseName(where.fileName())), static_cast<std::uint16_t>(line << 4)};
}

std::string_view RunTimeError::message() const {
    for (const auto& [errorNumber, text] : kMessages)
        if (errorNumber == number) return text;
    return "Unprintable error";
}

bool RunTimeError::isMemoryManagerFailure() const {
    return number == errors::DosMemoryArenaError || number == errors::FarHeapCorrupt;
}

void raiseRunTimeError(int errorNumber, CallSite where) {
    throw RunTimeErrorRaised{RunTimeError{errorNumber, CodeLocation::of(where)}};
}

void endOnRunTimeError(int errorNumber, CallSite where) {
    const RunTimeError error{errorNumber, CodeLocation::of(where)};
    if (endingInPlace != nullptr) {
        // Taken away while it runs: an error of the ending itself is raised.
        RunTimeErrorEndingInPlace& ending = *std::exchange(endingInPlace, nullptr);
        ending.ending_(error);
        std::abort();  // an ending in place that returned
    }
    throw RunTimeErrorRaised{error};
}

RunTimeErrorEndingInPlace::RunTimeErrorEndingInPlace(std::function<void(const RunTimeError&)> ending)
    : ending_(std::move(ending)), previous_(std::exchange(endingInPlace, this)) {}

RunTimeErrorEndingInPlace::~RunTimeErrorEndingInPlace() { endingInPlace = previous_; }

std::string runTimeErrorReport(const RunTimeError& error) {
    std::string report = "\r\n";
    report += error.message();
    if (!error.isMemoryManagerFailure()) {
        report += " in module ";
        report += kModuleName;
        report += " at address ";
        appendHex4(report, error.location.segment);
        report += ':';
        appendHex4(report, error.location.offset);
    }
    report += "\r\n";
    return report;
}

}  // namespace console
