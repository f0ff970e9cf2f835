#include "platform/linux/linux_standard_streams.h"

#include <unistd.h>

#include <cerrno>

#include "platform/utf8_text.h"

namespace platform::linux_host {

namespace {
constexpr std::size_t kOutputBufferLimit = 64 * 1024;
constexpr std::size_t kInputChunk = 64 * 1024;
}  // namespace

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

LinuxStandardStreams::LinuxStandardStreams()
    : consoleIn_(::isatty(STDIN_FILENO) == 1), consoleOut_(::isatty(STDOUT_FILENO) == 1) {}

LinuxStandardStreams::~LinuxStandardStreams() {
    flushOutput();
    releaseErrors();
}

std::optional<std::uint8_t> LinuxStandardStreams::readInputByte() {
    for (;;) {
        if (inputNext_ == input_.size() && !readMoreInput()) return std::nullopt;
        const std::string_view waiting = std::string_view(input_).substr(inputNext_);
        const TextByte next =
            utf8Text_ ? textByteAt(waiting, !inputEnded_) : TextByte{false, static_cast<std::uint8_t>(waiting[0]), 1};
        // A character cut short by the end of what has come waits for its rest.
        if (next.unfinished) {
            readMoreInput();
            continue;
        }
        inputNext_ += next.length;
        return translation_.translate(next.byte);
    }
}

// Reads what comes next of standard input behind the bytes not yet taken;
// false when nothing more comes.
bool LinuxStandardStreams::readMoreInput() {
    if (inputEnded_) return false;
    // What the program wrote so far belongs before whatever the input's
    // producer does next (a script answering prompts).
    flushOutput();
    if (beforeWait_) beforeWait_();
    input_.erase(0, inputNext_);
    inputNext_ = 0;
    const std::size_t kept = input_.size();
    input_.resize(kept + kInputChunk);
    ssize_t got;
    do {
        got = ::read(STDIN_FILENO, input_.data() + kept, kInputChunk);
    } while (got < 0 && errno == EINTR);
    input_.resize(kept + (got > 0 ? static_cast<std::size_t>(got) : 0));
    if (got <= 0) inputEnded_ = true;
    return got > 0;
}

void LinuxStandardStreams::writeOutput(std::string_view bytes) {
    if (utf8Text_)
        appendAsUtf8(output_, bytes);
    else
        output_.append(bytes);
    if (output_.size() >= kOutputBufferLimit) flushOutput();
}

void LinuxStandardStreams::flushOutput() {
    if (output_.empty()) return;
    // A standard output that refuses its bytes (a closed pipe) loses them, as
    // DOS's console output would: the program goes on and ends as it would.
    writeAll(STDOUT_FILENO, output_);
    output_.clear();
}

void LinuxStandardStreams::writeError(std::string_view line) {
    std::string text(line);
    text += '\n';
    if (holdErrors_)
        heldErrors_ += text;
    else
        writeAll(STDERR_FILENO, text);
}

void LinuxStandardStreams::releaseErrors() {
    holdErrors_ = false;
    writeAll(STDERR_FILENO, heldErrors_);
    heldErrors_.clear();
}

}  // namespace platform::linux_host
