// Standard input and output on a machine that has no redirection: both are
// the console, so no byte ever comes in from a redirected input and none goes
// out to a redirected output. The host's own messages go nowhere; a machine
// that can show them somewhere says where by overriding writeError.
#pragma once

#include "platform/standard_streams.h"

namespace platform {

class ConsoleStreams : public StandardStreams {
public:
    bool consoleIn() const final { return true; }
    bool consoleOut() const final { return true; }
    std::optional<std::uint8_t> readInputByte() final { return std::nullopt; }
    void writeOutput(std::string_view) final {}
    void flushOutput() final {}
    void writeError(std::string_view) override {}
};

}  // namespace platform
