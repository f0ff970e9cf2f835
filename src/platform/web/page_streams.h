// Standard input and output of the page: both are the console, since a page
// has no redirection; the host's own messages go to the page's message area.
#pragma once

#include "platform/standard_streams.h"

namespace platform::web_host {

class PageStreams final : public StandardStreams {
public:
    bool consoleIn() const override { return true; }
    bool consoleOut() const override { return true; }
    std::optional<std::uint8_t> readInputByte() override { return std::nullopt; }
    void writeOutput(std::string_view) override {}
    void flushOutput() override {}
    void writeError(std::string_view line) override;
};

}  // namespace platform::web_host
