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

int startProgram(platform::Platform& platform, const ScreenFlowEntry& runScreenFlow);

}  // namespace console
