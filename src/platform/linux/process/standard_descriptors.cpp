#include "platform/linux/process/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace platform::linux_host {

void makeStandardDescriptorsSafe() {
    for (int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(standard, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free number is the one that is closed: the open takes it.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != standard) ::close(opened);
    }
}

}  // namespace platform::linux_host
