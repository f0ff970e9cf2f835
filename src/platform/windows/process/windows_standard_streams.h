// Standard input and output of the process, for the redirected cases, and
// standard error for the host's own one-line messages. A stream is the
// console when GetConsoleMode takes its handle (a file, a pipe or the null
// device is redirected, whatever GetFileType calls it). Bytes go in and out
// unchanged: the handles are read and written directly, with no C runtime
// between to turn line ends into CR LF.
//
// Output for a redirected standard output waits in one buffer, written out
// when it is full, before every wait for input and at every ending, also the
// ending by the closing of the console window (writeOutFromHandler). A write
// that standard output refuses (a full disk, a reader that has gone) throws
// StandardOutputFailed the first time; later output is dropped.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/standard_streams.h"

namespace platform::windows_host {

class WindowsStandardStreams final : public StandardStreams {
public:
    WindowsStandardStreams();
    ~WindowsStandardStreams() override;

    bool consoleIn() const override { return consoleIn_; }
    bool consoleOut() const override { return consoleOut_; }
    std::optional<std::uint8_t> readInputByte() override;
    void writeOutput(std::string_view bytes) override;
    void flushOutput() override;
    void writeError(std::string_view line) override;

    // Called before a read of standard input may wait: the screen is shown first.
    void setBeforeWait(std::function<void()> beforeWait) { beforeWait_ = std::move(beforeWait); }
    // For an ending from the console control handler, with the console lock
    // held: writes out what waits, never throwing.
    void writeOutFromHandler();

private:
    bool readMoreInput();
    bool writeOut();

    HANDLE input_;
    HANDLE output_;
    bool consoleIn_;
    bool consoleOut_;
    std::string input_bytes_;
    std::size_t inputNext_ = 0;
    bool inputEnded_ = false;
    RedirectedInputTranslation translation_;
    std::string pending_;
    bool failed_ = false;
    DWORD failure_ = 0;
    std::function<void()> beforeWait_;
};

// Writes text to standard output at once (--help, --version). The line to
// show on standard error when standard output refuses it, or nothing.
std::optional<std::string> writeToStandardOutput(std::string_view text);

// One line on standard error, unchanged but for the line feed after it.
void writeErrorLine(std::string_view line);

}  // namespace platform::windows_host
