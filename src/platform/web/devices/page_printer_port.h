// The printer of the page: the printed bytes of a session make one job, which
// the page shows in its printout panel when the printer is closed at the end.
#pragma once

#include <string>

#include "platform/printer_port.h"

namespace platform::web_host {

class PagePrinterPort final : public PrinterPort {
public:
    DosStatus open() override;
    DosStatus write(std::string_view bytes) override;
    std::optional<std::string> close() override;

private:
    std::string job_;
    bool open_ = false;
};

}  // namespace platform::web_host
