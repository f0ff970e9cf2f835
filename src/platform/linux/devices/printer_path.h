// Opening a printer named by a path: a device, a FIFO or a regular file,
// opened for writing at its end without waiting (the descriptor stays
// non-blocking: the printer port waits for it itself). A missing regular file
// is created when its directory exists, also where a symbolic link that
// leads nowhere points, but nothing is ever created under /dev: a missing
// device is a missing printer.
#pragma once

#include <string>

namespace platform::linux_host {

// The descriptor, or -1 with errno set.
int openPrinterPath(const std::string& path);

// Whether the path names a FIFO (which has no reader when the open fails with ENXIO).
bool isFifo(const std::string& path);

}  // namespace platform::linux_host
