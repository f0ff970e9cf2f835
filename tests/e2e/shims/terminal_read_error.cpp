// An LD_PRELOAD shim for the terminal faults test: once the file named by
// TERMINAL_READ_ERROR_TRIGGER exists, every read of a terminal fails with
// EINVAL, an error that is no hang-up. Other reads, and every read before
// the file is made, go to the C library as they are.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern "C" ssize_t read(int descriptor, void* into, size_t count) {
    using Read = ssize_t (*)(int, void*, size_t);
    static const Read next = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "read"));
    const char* trigger = std::getenv("TERMINAL_READ_ERROR_TRIGGER");
    if (trigger != nullptr && ::access(trigger, F_OK) == 0 && ::isatty(descriptor) == 1) {
        errno = EINVAL;
        return -1;
    }
    return next(descriptor, into, count);
}
