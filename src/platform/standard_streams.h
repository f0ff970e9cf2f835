// Standard input and output, and standard error for the host's own messages.
// consoleIn and consoleOut tell whether input and output are the terminal;
// otherwise they are redirected and carry plain bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Standard output refused the bytes written to it (a full disk, a reader that
// has gone). The program cannot go on without the output it was asked for,
// and the failure may come from any write deep inside a screen or a listing,
// so it travels as an exception, as a run-time error does, to the program's
// top: that closes the channels, shows the line on standard error and ends
// with the run-time error's exit code. No layer in between needs to know.
struct StandardOutputFailed {
    std::string line;  // the one line for standard error
};

class StandardStreams {
public:
    virtual ~StandardStreams() = default;
    virtual bool consoleIn() const = 0;
    virtual bool consoleOut() const = 0;
    // The next byte of a redirected standard input, nothing at its end. A line
    // feed that does not follow a carriage return comes as a carriage return.
    // Input read as UTF-8 text gives each character as the byte it stands
    // for; a character that stands for none comes as 0, which the line editor
    // takes, like a NUL byte, as a key without a use.
    virtual std::optional<std::uint8_t> readInputByte() = 0;
    // Bytes for a redirected standard output (buffered; flushed at waits and
    // endings). Both throw StandardOutputFailed when standard output refuses
    // them, once; later output is dropped.
    virtual void writeOutput(std::string_view bytes) = 0;
    virtual void flushOutput() = 0;
    // One message line of the host on standard error (not part of the program's output).
    virtual void writeError(std::string_view line) = 0;
};

// Turns the bytes of a host text file into the keys that DOS would have read:
// a line feed that does not follow a carriage return becomes a carriage return.
class RedirectedInputTranslation {
public:
    std::uint8_t translate(std::uint8_t byte) {
        const bool afterCarriageReturn = afterCarriageReturn_;
        afterCarriageReturn_ = byte == '\r';
        return (byte == '\n' && !afterCarriageReturn) ? '\r' : byte;
    }

private:
    bool afterCarriageReturn_ = false;
};

}  // namespace platform
