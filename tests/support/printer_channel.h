// The program's printer channel on a host's printer port under test, driven
// as the program drives it: the lines printed and flushed, the channels
// closed, then the port finished as at the program's end.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "console/channels.h"
#include "console/endings.h"
#include "console/run_time_error.h"
#include "platform/platform.h"
#include "support/memory_platform.h"
#include "support/swapped_device.h"

namespace testing_support {

template <typename Port>
class PrinterChannel {
public:
    static constexpr int kBreak = -1;

    template <typename... PortArguments>
    explicit PrinterChannel(PortArguments&&... arguments) : port(std::forward<PortArguments>(arguments)...) {}

    // Prints the lines and closes the channels, then finishes the printer as
    // the program's end does; the run-time error, kBreak for the break, or 0.
    int print(const std::vector<std::string>& lines) {
        console::Channels channels{host};
        int error = 0;
        try {
            for (const std::string& line : lines) channels.printerWriteLine(line);
            channels.flushPrinter();
        } catch (const console::RunTimeErrorRaised& raised) {
            error = raised.error.number;
        } catch (const console::BreakRequested&) {
            error = kBreak;
        }
        try {
            channels.closeAllChannels();
        } catch (const console::RunTimeErrorRaised& raised) {
            if (error == 0) error = raised.error.number;
        }
        finished = port.finish();
        return error;
    }

    MemoryPlatform machine;
    Port port;
    platform::Platform host = withDevice(machine.platform, port);
    std::vector<std::string> finished;  // the lines for standard error at the end
};

}  // namespace testing_support
