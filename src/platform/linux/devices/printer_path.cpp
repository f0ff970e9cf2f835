#include "platform/linux/devices/printer_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "platform/linux/devices/open_retrying.h"

namespace platform::linux_host {

namespace {

constexpr int kOpenFlags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
constexpr mode_t kNewFileMode = 0666;
// As many links as the system itself follows in one path.
constexpr int kMostLinks = 40;

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool underDev(std::string_view canonical) { return canonical == "/dev" || canonical.starts_with("/dev/"); }

// Where a missing printer file would be made: the path itself, or the end
// of the chain of symbolic links it starts, when that end does not exist.
// Empty when there is nothing to make (the path exists after all, or the
// links go round).
std::string creationTarget(std::string path) {
    for (int hops = 0; hops <= kMostLinks; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT ? path : std::string();
        if (!S_ISLNK(status.st_mode)) return std::string();
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return std::string();
        std::string next(target, static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : directoryOf(path) + "/" + next;
    }
    return std::string();
}

// The real path of an open directory, every link in it resolved.
std::string realPathOf(int directory, const std::string& named) {
    char resolved[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(directory);
    const ssize_t length = ::readlink(link.c_str(), resolved, sizeof resolved);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof resolved)
        return std::string(resolved, static_cast<std::size_t>(length));
    return ::realpath(named.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// Makes the missing printer file, never under /dev. The directory is held
// open from the check to the creation, so the check holds for the file made.
int createPrinterFile(const std::string& path) {
    const std::string target = creationTarget(path);
    const std::string name = nameOf(target);
    if (target.empty() || name.empty() || name == "." || name == "..") {
        errno = ENOENT;
        return -1;
    }
    const std::string directoryPath = directoryOf(target);
    const int directory = openRetrying(directoryPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return -1;
    const std::string canonical = realPathOf(directory, directoryPath);
    int made = -1;
    int error = ENOENT;
    if (!canonical.empty() && !underDev(canonical)) {
        do {
            made = ::openat(directory, name.c_str(), kOpenFlags | O_CREAT | O_EXCL | O_NOFOLLOW, kNewFileMode);
        } while (made < 0 && errno == EINTR);
        error = errno;
    }
    ::close(directory);
    errno = error;
    return made;
}

}  // namespace

int openPrinterPath(const std::string& path) {
    int descriptor = openRetrying(path, kOpenFlags);
    if (descriptor >= 0 || errno != ENOENT) return descriptor;
    descriptor = createPrinterFile(path);
    // Made by someone else meanwhile: opened as it is.
    if (descriptor < 0 && errno == EEXIST) descriptor = openRetrying(path, kOpenFlags);
    return descriptor;
}

bool isFifo(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

}  // namespace platform::linux_host
