// The program's screen flow over the real screens and outputs.
#pragma once

#include "console/services.h"

namespace dialogue {

// Runs the screen flow from the introduction; returns at End, the normal end.
void runProgram(console::Services& services);

}  // namespace dialogue
