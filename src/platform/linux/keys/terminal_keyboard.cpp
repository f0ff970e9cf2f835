#include "platform/linux/keys/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/linux/process/signal_policy.h"

namespace platform::linux_host {

namespace {
constexpr std::size_t kReadChunk = 4096;
constexpr std::uint8_t kCtrlC = 0x03;
}  // namespace

TerminalKeyboard::TerminalKeyboard(int ttyFd, Terminal& view, KeyDecoder decoder)
    : ttyFd_(ttyFd), view_(view), decoder_(std::move(decoder)) {}

bool TerminalKeyboard::keyWaiting() {
    collect();
    return !keys_.empty() || ended_;
}

Key TerminalKeyboard::takeKey() {
    for (;;) {
        collect();
        if (!keys_.empty()) {
            const Key key = keys_.front();
            keys_.pop_front();
            return key;
        }
        // After a failure no key comes; the program is ending.
        if (ended_) return Key::ctrlBreak();
        view_.present();
        const int wait = answer_ ? kAnswerPauseMilliseconds : !bytes_.empty() ? kSequenceWaitMilliseconds : -1;
        if (waitForInput(wait) != Wait::Quiet) continue;
        // The rest of an answer is given up, and what came of it dropped;
        // a sequence that has come no further is taken as it stands.
        if (answer_) answer_.reset();
        decodeBuffered(false);
    }
}

bool TerminalKeyboard::breakTyped() {
    collect();
    return std::any_of(keys_.begin(), keys_.end(),
                       [](const Key& key) { return key.isCtrlBreak() || key == Key::typed(kCtrlC); });
}

void TerminalKeyboard::discardTypeAhead() {
    ::tcflush(ttyFd_, TCIFLUSH);
    lineFeedsAsEnter_ = 0;
    bytes_.clear();
    keys_.clear();
    // An answer being read stays so: its rest is no key either.
    // A break waiting in the buffer goes with the rest.
    breakSignal_.take();
}

// Takes a break, reads what the terminal has sent and decodes it.
void TerminalKeyboard::collect() {
    takeBreak();
    readAvailable();
    decodeBuffered(!ended_);
}

// A SIGINT puts Ctrl+Break before every key typed ahead.
void TerminalKeyboard::takeBreak() {
    if (breakSignal_.take()) keys_.push_front(Key::ctrlBreak());
}

// Reads every byte the terminal has sent, without waiting.
void TerminalKeyboard::readAvailable() {
    while (!ended_) {
        pollfd terminal{ttyFd_, POLLIN, 0};
        const int ready = ::poll(&terminal, 1, 0);
        if (ready < 0) {
            if (errno == EINTR) continue;
            failed(errno);
        }
        if (ready == 0) return;
        // Something to read, a hang-up or an error: the read tells which.
        char chunk[kReadChunk];
        const ssize_t got = ::read(ttyFd_, chunk, sizeof chunk);
        if (got > 0) {
            takeBytes(chunk, static_cast<std::size_t>(got));
            if (static_cast<std::size_t>(got) < sizeof chunk) return;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (got == 0 || errno == EIO) return hungUp();
        failed(errno);
    }
}

// The terminal has hung up: the program ends as SIGHUP ends it.
void TerminalKeyboard::hungUp() {
    ended_ = true;
    if (hangUpEnding_) return hangUpEnding_();
    endByHangUp();
}

// The terminal cannot be read: the program ends with one line on standard error.
void TerminalKeyboard::failed(int error) {
    ended_ = true;
    throw KeyboardFailed{std::string("quendrilvasteum: cannot read the terminal: ") + std::strerror(error)};
}

void TerminalKeyboard::takeBytesReadAhead(std::string_view bytes) {
    std::string copy(bytes);
    takeBytes(copy.data(), copy.size());
}

// Keeps bytes read from the terminal until they are keys.
void TerminalKeyboard::takeBytes(char* bytes, std::size_t count) {
    restoreEnter(bytes, count);
    bytes_.append(bytes, count);
}

// Gives the Enter key back its carriage return in bytes typed before raw mode.
void TerminalKeyboard::restoreEnter(char* bytes, std::size_t count) {
    const std::size_t typedBefore = std::min(count, lineFeedsAsEnter_);
    for (std::size_t i = 0; i < typedBefore; ++i)
        if (bytes[i] == '\n') bytes[i] = '\r';
    lineFeedsAsEnter_ -= typedBefore;
}

// Turns the bytes read into keys, up to a sequence whose rest may still come;
// the bytes of an answer make none.
void TerminalKeyboard::decodeBuffered(bool moreMayFollow) {
    std::size_t used = 0;
    while (used < bytes_.size()) {
        const std::string_view rest = std::string_view(bytes_).substr(used);
        if (answer_) {
            used += takeAnswer(rest);
            continue;
        }
        const DecodedKey decoded = decoder_.decode(rest, moreMayFollow);
        if (decoded.decode == Decode::Partial) break;
        if (decoded.decode == Decode::AnswerBegun) answer_ = BegunAnswer::at(rest)->reader;
        // A terminal's answer that came after its question was given up.
        if (decoded.decode == Decode::Complete || decoded.decode == Decode::NoMatch) keys_.push_back(decoded.key);
        used += decoded.length;
    }
    bytes_.erase(0, used);
}

// Drops the bytes of the answer being read, up to its end; returns how many.
std::size_t TerminalKeyboard::takeAnswer(std::string_view bytes) {
    const std::size_t taken = answer_->take(bytes);
    if (answer_->ended()) answer_.reset();
    return taken;
}

// Waits for the terminal, a SIGINT or a redraw, at most the given time (-1: without end).
TerminalKeyboard::Wait TerminalKeyboard::waitForInput(int timeoutMilliseconds) {
    pollfd watched[3];
    nfds_t count = 0;
    for (int descriptor : {ttyFd_, breakSignal_.wakeDescriptor(), redrawWake_})
        if (descriptor >= 0) watched[count++] = pollfd{descriptor, POLLIN, 0};
    const int ready = ::poll(watched, count, timeoutMilliseconds);
    if (ready > 0) return Wait::Input;
    if (ready == 0) return Wait::Quiet;
    if (errno == EINTR) return Wait::Interrupted;
    failed(errno);
}

}  // namespace platform::linux_host
