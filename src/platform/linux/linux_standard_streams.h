// Standard input and output of the process, for the redirected cases, and
// standard error for the host's own one-line messages.
#pragma once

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

private:
    bool consoleIn_;
    bool consoleOut_;
    std::string output_;
    std::string input_;
    std::size_t inputNext_ = 0;
    bool inputEnded_ = false;
    RedirectedInputTranslation translation_;
};

// Writes all bytes to a descriptor, across short writes and interruptions.
// False when the descriptor refuses them.
bool writeAll(int descriptor, std::string_view bytes);

}  // namespace platform::linux_host
