// Standard input and output of the process, for the redirected cases, and
// standard error for the host's own one-line messages.
#pragma once

#include <functional>
#include <string>

#include "platform/standard_streams.h"

namespace platform::linux_host {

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

    bool consoleIn_;
    bool utf8Text_ = false;
    bool consoleOut_;
    std::string output_;
    std::string input_;
    std::size_t inputNext_ = 0;
    bool inputEnded_ = false;
    RedirectedInputTranslation translation_;
    std::function<void()> beforeWait_;
    bool holdErrors_ = false;
    std::string heldErrors_;
};

// Writes all bytes to a descriptor, across short writes and interruptions.
// False when the descriptor refuses them.
bool writeAll(int descriptor, std::string_view bytes);

}  // namespace platform::linux_host
