// The printer on the first parallel port: a device, a file or a print command.
#pragma once

namespace platform {

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
};

}  // namespace platform
