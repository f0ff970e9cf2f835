// open(2), tried again when a signal interrupts it.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>
#include <string>

namespace platform::linux_host {

// The descriptor, or -1 with errno set as open left it.
inline int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
    int descriptor;
    do {
        descriptor = ::open(path.c_str(), flags, mode);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

}  // namespace platform::linux_host
