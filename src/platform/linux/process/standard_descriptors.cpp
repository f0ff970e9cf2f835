#include "platform/linux/process/standard_descriptors.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform::linux_host {

namespace {

// Whether the descriptor is closed, asked on its own.
bool closedDescriptor(int descriptor) { return ::fcntl(descriptor, F_GETFD) < 0 && errno == EBADF; }

}  // namespace

void makeStandardDescriptorsSafe() {
    // One look at all three, where a closed one is not valid; one at a time
    // where even that look fails (a limit of fewer than three descriptors).
    pollfd standard[] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
    const bool looked = ::poll(standard, 3, 0) >= 0;
    for (const pollfd& descriptor : standard) {
        if (!(looked ? (descriptor.revents & POLLNVAL) != 0 : closedDescriptor(descriptor.fd))) continue;
        // The lowest free number is the one that is closed: the open takes it.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != descriptor.fd) ::close(opened);
    }
}

}  // namespace platform::linux_host
