#include "platform/linux/process/linux_standard_streams.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

#include "platform/linux/process/descriptor_writes.h"
#include "platform/linux/process/signal_policy.h"
#include "platform/utf8_text.h"

namespace platform::linux_host {

namespace {

constexpr std::size_t kOutputBufferSize = 64 * 1024;
// A fourth of a pipe's buffer.
constexpr std::size_t kInputChunk = 16 * 1024;

static_assert(std::atomic<std::size_t>::is_always_lock_free, "the handlers may only touch lock-free atomics");

// What waits for standard output. The program appends (bytes first, then the
// length) and writes it out with the handled signals held; a handler writes
// out the bytes up to the length it finds, and only while nothing has failed.
// Zero to begin with, so that it needs no constructor at start, and with the
// length first, so that a short output touches one page of it.
struct PendingOutput {
    std::atomic<std::size_t> length{0};
    volatile std::sig_atomic_t failed = 0;
    char bytes[kOutputBufferSize]{};
};

constinit PendingOutput pending;

// What a read of standard input fills. Not a string grown and zeroed first,
// nor a chunk of the stack that every call below the read would lie under:
// only the pages the bytes fill are touched (by an empty input, none).
char inputChunk[kInputChunk];

std::string refusalLine(int error) {
    return "quendrilvasteum: cannot write to standard output: " + std::generic_category().message(error);
}

// Waits until standard input has something to read (it may be non-blocking).
void waitForInput() {
    pollfd readable{STDIN_FILENO, POLLIN, 0};
    while (::poll(&readable, 1, -1) < 0 && errno == EINTR) {
    }
}

}  // namespace

void writeOutStandardOutputFromSignal() {
    if (pending.failed) return;
    const std::size_t length = pending.length.load();
    std::atomic_signal_fence(std::memory_order_acquire);
    const int savedErrno = errno;
    writeAll(STDOUT_FILENO, pending.bytes, length);
    errno = savedErrno;
}

std::optional<std::string> writeToStandardOutput(std::string_view text) {
    if (writeAll(STDOUT_FILENO, text)) return std::nullopt;
    return refusalLine(errno);
}

void writeLineToStandardError(std::string_view line) {
    std::string text(line);
    text += '\n';
    writeAll(STDERR_FILENO, text);
}

bool standardInputIsConsole() { return ::isatty(STDIN_FILENO) == 1; }

bool standardOutputIsConsole() { return ::isatty(STDOUT_FILENO) == 1; }

LinuxStandardStreams::LinuxStandardStreams()
    : consoleIn_(standardInputIsConsole()), consoleOut_(standardOutputIsConsole()) {}

LinuxStandardStreams::~LinuxStandardStreams() {
    try {
        flushOutput();
    } catch (const StandardOutputFailed&) {
        // Only an ending that did not flush comes here; the output is lost either way.
    }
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
    ssize_t got;
    int error = 0;
    for (;;) {
        got = ::read(STDIN_FILENO, inputChunk, kInputChunk);
        if (got >= 0) break;
        error = errno;
        if (error == EINTR) continue;
        // A non-blocking input that has nothing yet is not at its end.
        if (error != EAGAIN && error != EWOULDBLOCK) break;
        waitForInput();
    }
    if (got > 0) input_.append(inputChunk, static_cast<std::size_t>(got));
    if (got <= 0) inputEnded_ = true;
    // An input that cannot be read ends as an input at its end does, and
    // standard error says why (a directory, a disk that fails).
    if (got < 0) writeError("quendrilvasteum: cannot read standard input: " + std::generic_category().message(error));
    return got > 0;
}

void LinuxStandardStreams::writeOutput(std::string_view bytes) {
    if (!utf8Text_) return appendToPending(bytes);
    asUtf8_.clear();
    appendAsUtf8(asUtf8_, bytes);
    appendToPending(asUtf8_);
}

void LinuxStandardStreams::appendToPending(std::string_view bytes) {
    while (!bytes.empty() && !pending.failed) {
        std::size_t length = pending.length.load();
        if (length == kOutputBufferSize) {
            flushOutput();
            length = 0;
        }
        const std::size_t taken = std::min(bytes.size(), kOutputBufferSize - length);
        std::memcpy(pending.bytes + length, bytes.data(), taken);
        std::atomic_signal_fence(std::memory_order_release);
        pending.length.store(length + taken);
        bytes.remove_prefix(taken);
    }
}

void LinuxStandardStreams::flushOutput() {
    if (pending.failed || pending.length.load() == 0) return;
    HandledSignalsHeld held;
    if (!writeAll(STDOUT_FILENO, pending.bytes, pending.length.load())) {
        pending.failed = 1;
        const int error = errno;
        pending.length.store(0);
        throw StandardOutputFailed{refusalLine(error)};
    }
    pending.length.store(0);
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
