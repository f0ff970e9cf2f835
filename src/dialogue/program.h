// The program's screen flow over the real screens and outputs.
#pragma once

#include "console/services.h"

namespace dialogue {

// Runs the screen flow from the introduction; ends the program at End.
[[noreturn]] void runProgram(console::Services& services);

}  // namespace dialogue
