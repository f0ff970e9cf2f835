#include "platform/linux/terminal/terminal_query.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/linux/process/descriptor_writes.h"
#include "platform/terminal_answers.h"

namespace platform::linux_host {

namespace {

// Keys typed without a pause cannot keep the program waiting for ever.
constexpr int kMostReads = 64;
constexpr std::size_t kReadChunk = 1024;

// Takes the answers out of the front of bytes and the rest into the reply, up
// to an answer that has not come whole or the end marker; returns whether the
// end marker came. What follows it stays in bytes.
bool takeAnswers(std::string& bytes, TerminalReply& reply) {
    std::size_t at = 0;
    bool ended = false;
    while (at < bytes.size() && !ended) {
        const TerminalAnswer answer = terminalAnswerAt(std::string_view(bytes).substr(at), true);
        if (answer.kind == AnswerKind::Unfinished) break;
        if (answer.kind == AnswerKind::None) {
            reply.typedMeanwhile += bytes[at++];
            continue;
        }
        if (answer.kind == AnswerKind::Name) reply.name = std::string(answer.text);
        if (answer.kind == AnswerKind::CursorColor) reply.cursorColor = std::string(answer.text);
        if (answer.kind == AnswerKind::Foreground) reply.foreground = std::string(answer.text);
        if (answer.kind == AnswerKind::CursorStyle) reply.cursorStyle = std::string(answer.text);
        if (answer.kind == AnswerKind::Identity) reply.identity = std::string(answer.text);
        ended = answer.kind == AnswerKind::DeviceAttributes;
        at += answer.length;
    }
    bytes.erase(0, at);
    return ended;
}

}  // namespace

TerminalReply askTerminal(int fd, std::string_view question, int waitMilliseconds) {
    TerminalReply reply;
    if (!writeAll(fd, question)) return reply;
    std::string bytes;
    for (int reads = 0; reads < kMostReads; ++reads) {
        pollfd terminal{fd, POLLIN, 0};
        const int ready = ::poll(&terminal, 1, waitMilliseconds);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (terminal.revents & POLLIN) == 0) break;
        char chunk[kReadChunk];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
        if (takeAnswers(bytes, reply)) break;
    }
    // The beginning of an answer cut off here is dropped by the keyboard once its rest comes.
    reply.typedMeanwhile += bytes;
    return reply;
}

TerminalReply askTerminalName(int fd, int waitMilliseconds) {
    return askTerminal(fd, kAskTerminalName, waitMilliseconds);
}

TerminalReply askTerminalCursorColor(int fd, int waitMilliseconds) {
    return askTerminal(fd, kAskCursorColor, waitMilliseconds);
}

TerminalReply askTerminalForegroundAndCursorStyle(int fd, int waitMilliseconds, bool withIdentity) {
    return askTerminal(fd, withIdentity ? kAskForegroundCursorStyleAndIdentity : kAskForegroundAndCursorStyle,
                       waitMilliseconds);
}

}  // namespace platform::linux_host
