#include "platform/windows/process/windows_standard_streams.h"

#include <mutex>

#include "platform/windows/process/control_events.h"

namespace platform::windows_host {

namespace {

constexpr std::size_t kOutputBufferSize = 64 * 1024;
constexpr DWORD kInputChunk = 64 * 1024;

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// Writes all the bytes, or gives false with the error.
bool writeAll(HANDLE handle, std::string_view bytes, DWORD& error) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) {
            error = ::GetLastError();
            return false;
        }
        if (written == 0) {
            error = ERROR_HANDLE_DISK_FULL;
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// The words of the Linux edition for the failures the standard streams meet.
std::string streamFailureWords(DWORD error) {
    switch (error) {
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
            return "Broken pipe";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "No space left on device";
        case ERROR_ACCESS_DENIED:
            return "Permission denied";
        case ERROR_INVALID_HANDLE:
            return "Bad file descriptor";
        default:
            return "Windows error " + std::to_string(error);
    }
}

std::string refusalLine(DWORD error) {
    return "quendrilvasteum: cannot write to standard output: " + streamFailureWords(error);
}

// Whether a failed read is only the end of the input: a pipe whose writer has gone.
bool endsInput(DWORD error) { return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF; }

}  // namespace

std::optional<std::string> writeToStandardOutput(std::string_view text) {
    DWORD error = 0;
    if (writeAll(::GetStdHandle(STD_OUTPUT_HANDLE), text, error)) return std::nullopt;
    return refusalLine(error);
}

void writeErrorLine(std::string_view line) {
    std::string text(line);
    text += '\n';
    DWORD error = 0;
    writeAll(::GetStdHandle(STD_ERROR_HANDLE), text, error);
}

WindowsStandardStreams::WindowsStandardStreams()
    : input_(::GetStdHandle(STD_INPUT_HANDLE)),
      output_(::GetStdHandle(STD_OUTPUT_HANDLE)),
      consoleIn_(isConsole(input_)),
      consoleOut_(isConsole(output_)) {
    pending_.reserve(kOutputBufferSize);
}

WindowsStandardStreams::~WindowsStandardStreams() {
    try {
        flushOutput();
    } catch (const StandardOutputFailed&) {
        // Only an ending that did not flush comes here; the output is lost either way.
    }
}

std::optional<std::uint8_t> WindowsStandardStreams::readInputByte() {
    if (inputNext_ == input_bytes_.size() && !readMoreInput()) return std::nullopt;
    return translation_.translate(static_cast<std::uint8_t>(input_bytes_[inputNext_++]));
}

// Reads what comes next of standard input; false when nothing more comes
// (its end, a pipe whose writer has gone, no standard input at all).
bool WindowsStandardStreams::readMoreInput() {
    if (inputEnded_) return false;
    // What the program wrote so far belongs before whatever the input's
    // producer does next (a script answering prompts).
    flushOutput();
    if (beforeWait_) beforeWait_();
    input_bytes_.resize(kInputChunk);
    inputNext_ = 0;
    DWORD got = 0;
    if (input_ != nullptr && input_ != INVALID_HANDLE_VALUE &&
        !::ReadFile(input_, input_bytes_.data(), kInputChunk, &got, nullptr)) {
        got = 0;
        // An input that cannot be read ends as an input at its end does, and
        // standard error says why.
        if (const DWORD error = ::GetLastError(); !endsInput(error))
            writeError("quendrilvasteum: cannot read standard input: " + streamFailureWords(error));
    }
    input_bytes_.resize(got);
    if (got == 0) inputEnded_ = true;
    return got > 0;
}

void WindowsStandardStreams::writeOutput(std::string_view bytes) {
    bool written = true;
    {
        // Under the lock, so that an ending from the control handler finds the buffer whole.
        const std::lock_guard<std::mutex> held(consoleLock());
        while (!bytes.empty() && !failed_) {
            if (pending_.size() == kOutputBufferSize && !(written = writeOut())) break;
            const std::size_t taken = std::min(bytes.size(), kOutputBufferSize - pending_.size());
            pending_.append(bytes.substr(0, taken));
            bytes.remove_prefix(taken);
        }
    }
    if (!written) throw StandardOutputFailed{refusalLine(failure_)};
}

bool WindowsStandardStreams::writeOut() {
    if (failed_ || pending_.empty()) return true;
    const bool written = writeAll(output_, pending_, failure_);
    pending_.clear();
    if (!written) failed_ = true;
    return written;
}

void WindowsStandardStreams::flushOutput() {
    bool written;
    {
        const std::lock_guard<std::mutex> held(consoleLock());
        written = writeOut();
    }
    if (!written) throw StandardOutputFailed{refusalLine(failure_)};
}

void WindowsStandardStreams::writeOutFromHandler() { writeOut(); }

void WindowsStandardStreams::writeError(std::string_view line) { writeErrorLine(line); }

}  // namespace platform::windows_host
