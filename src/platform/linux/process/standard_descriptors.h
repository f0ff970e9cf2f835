// Descriptors 0, 1 and 2 made safe at start: one that is closed is opened on
// /dev/null, so that no file or device the program opens later takes its
// number and receives bytes meant for a standard stream (the transcript of a
// session in the printout, say).
#pragma once

namespace platform::linux_host {

void makeStandardDescriptorsSafe();

}  // namespace platform::linux_host
