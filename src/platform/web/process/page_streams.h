// Standard input and output of the page: both are the console, since a page
// has no redirection; the host's own messages go to the page's message area.
#pragma once

#include "platform/console_streams.h"

namespace platform::web_host {

class PageStreams final : public ConsoleStreams {
public:
    void writeError(std::string_view line) override;
};

}  // namespace platform::web_host
