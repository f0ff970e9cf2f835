// The program's results file on a drive C, driven as the program drives it:
// on a host's drive under test, one line appended through the channels; on
// the in-memory drive, the run-time error of an append whose opens the
// host refuses.
#pragma once

#include <string_view>
#include <utility>

#include "console/channels.h"
#include "console/run_time_error.h"
#include "platform/dos_errors.h"
#include "platform/platform.h"
#include "support/memory_platform.h"
#include "support/swapped_device.h"

namespace testing_support {

template <typename Drive>
class ResultsFileOn {
public:
    template <typename... DriveArguments>
    explicit ResultsFileOn(DriveArguments&&... arguments) : drive(std::forward<DriveArguments>(arguments)...) {}

    // Appends one line as the results file does; the run-time error, or 0.
    int append(std::string_view text) {
        console::Channels channels{host};
        try {
            console::FileChannel& channel = channels.openForAppend("c:\\results.txt");
            channels.fileWriteLine(channel, text);
            channels.closeFile(channel);
        } catch (const console::RunTimeErrorRaised& raised) {
            return raised.error.number;
        }
        return 0;
    }

    MemoryPlatform machine;
    Drive drive;
    platform::Platform host = withDevice(machine.platform, drive);
};

// The run-time error of opening the results file for an append when the host
// refuses both of its opens with one status, as a host answers both opens of
// the same file alike; 0 when it opens.
inline int runTimeErrorOfRefusedAppend(platform::DosStatus refusal) {
    using Call = MemoryDriveC::Call;
    MemoryPlatform machine;
    machine.driveC.files["C:\\RESULTS.TXT"] = "kept";
    machine.driveC.failNext(Call::OpenReadWrite, refusal);
    machine.driveC.failNext(Call::OpenWriteOnly, refusal);
    console::Channels channels{machine.platform};
    try {
        channels.openForAppend("c:\\results.txt");
    } catch (const console::RunTimeErrorRaised& raised) {
        return raised.error.number;
    }
    return 0;
}

}  // namespace testing_support
