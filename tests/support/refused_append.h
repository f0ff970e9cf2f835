// The run-time error that opening the results file for an append meets when
// the host refuses both of its opens with one status, as a host answers both
// opens of the same file alike; 0 when it opens.
#pragma once

#include "console/channels.h"
#include "console/run_time_error.h"
#include "platform/dos_errors.h"
#include "support/memory_platform.h"

namespace testing_support {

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
