// Standard input and output of the process, for the redirected cases, and
// standard error for the host's own one-line messages.
//
// Output for a redirected standard output waits in one fixed buffer, written
// out when it is full, before every wait for input (the program's own, and the
// keyboard's through the platform's view) and at every ending. The signal
// handlers write it out too before the program dies of a signal, so a log of
// the session loses nothing; that is why the buffer is a fixed array and not a
// growing string: a handler may only read memory that stays where it is.
//
// A write that standard output refuses (a full disk, a reader that has gone)
// throws StandardOutputFailed (standard_streams.h) the first time; later
// output is dropped, so the endings that follow write nothing more there.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/standard_streams.h"

namespace platform::linux_host {

// Whether standard input, or standard output, is a terminal: consoleIn and
// consoleOut, also for the terminal session, which drives a terminal that
// shares the session with other programs as a line device.
bool standardInputIsConsole();
bool standardOutputIsConsole();

class LinuxStandardStreams final : public StandardStreams {
public:
    LinuxStandardStreams();
    ~LinuxStandardStreams() override;

    bool consoleIn() const override { return consoleIn_; }
    bool consoleOut() const override { return consoleOut_; }
    std::optional<std::uint8_t> readInputByte() override;
    void writeOutput(std::string_view bytes) override;
    void flushOutput() override;
    void writeError(std::string_view line) override;

    // While the terminal is in raw mode, host messages wait and go out once it
    // is put back, below the last screen.
    void holdErrorsUntilReleased() { holdErrors_ = true; }
    void releaseErrors();

    // Under a UTF-8 locale, redirected text is UTF-8 both ways: input is read
    // as the keyboard reads typed characters, and output bytes from 80h are
    // written as their glyphs. Otherwise bytes pass unchanged.
    void setUtf8Text(bool utf8) { utf8Text_ = utf8; }

    // Called before a read of standard input may wait: the screen is shown first.
    void setBeforeWait(std::function<void()> beforeWait) { beforeWait_ = std::move(beforeWait); }

private:
    bool readMoreInput();
    void appendToPending(std::string_view bytes);

    bool consoleIn_;
    bool utf8Text_ = false;
    bool consoleOut_;
    std::string input_;
    std::size_t inputNext_ = 0;
    bool inputEnded_ = false;
    RedirectedInputTranslation translation_;
    std::function<void()> beforeWait_;
    bool holdErrors_ = false;
    std::string heldErrors_;
    std::string asUtf8_;  // output bytes turned into UTF-8 on their way to the buffer
};

// Writes text to standard output at once (--help, --version). The line to
// show on standard error when standard output refuses it, or nothing.
std::optional<std::string> writeToStandardOutput(std::string_view text);
// Writes a line (its line feed added) to standard error at once, before or
// without the machine: a wrong argument, a terminal the program cannot
// start on.
void writeLineToStandardError(std::string_view line);

// What the signal policy's ending handlers do: write out what waits for
// standard output (async-signal-safe).
void writeOutStandardOutputFromSignal();

}  // namespace platform::linux_host
