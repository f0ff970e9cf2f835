// Start-up and the three endings. startProgram checks the platform, sets up the
// console and device services, runs the screen flow and ends the program in
// exactly one of three ways: the normal end, the break ending or a run-time
// error. It returns the process exit code.
#pragma once

#include <functional>

#include "console/services.h"
#include "platform/platform.h"

namespace console {

// Exit codes of the endings.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitRunTimeError = 255;

// Runs the screen flow from its first state. Its return is the normal end;
// otherwise it ends through endOnBreak or a run-time error.
using ScreenFlowEntry = std::function<void(Services&)>;

// Ends the process with the exit code, the machine put back; it does not
// return.
using EndProcess = std::function<void(int exitCode)>;

// With endProcess, a run-time error met where no caller has anything left to
// undo (endOnRunTimeError: the end of the input at a prompt, which ends every
// piped run) is ended where it is met, with the same report, channels closed
// and output written, and then endProcess; it is not carried back to the top
// first. Without it, every ending returns here.
int startProgram(platform::Platform& platform, const ScreenFlowEntry& runScreenFlow, const EndProcess& endProcess = {});

}  // namespace console
