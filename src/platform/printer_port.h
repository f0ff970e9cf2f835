// The printer on the first parallel port, the DOS device LPT1. Opening it
// includes the checks that a printer is there; bytes go out unchanged. Each
// call answers as DOS would (platform/dos_errors.h): an error code for a
// device that cannot be opened or refuses the write, a critical error when
// the printer itself fails (not ready, out of paper, write fault).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_errors.h"

namespace platform {

class PrinterPort {
public:
    virtual ~PrinterPort() = default;

    // Opens LPT1 for writing.
    virtual DosStatus open() = 0;
    // Sends bytes to the open printer, all of them or a failure.
    virtual DosStatus write(std::string_view bytes) = 0;
    // Closes the printer; the printer receives nothing. Gives a line for the
    // host's standard error when the printing is known to have failed after
    // all (a print command that ended badly), otherwise nothing.
    virtual std::optional<std::string> close() = 0;
};

}  // namespace platform
