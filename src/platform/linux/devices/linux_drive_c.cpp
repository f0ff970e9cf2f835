#include "platform/linux/devices/linux_drive_c.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/ascii_case.h"
#include "platform/linux/devices/open_retrying.h"

namespace platform::linux_host {

namespace {

namespace codes = dos_errors;

// DOS hands out handles from 5 on; 0 to 4 are its standard devices.
constexpr FileHandle kFirstHandle = 5;
constexpr int kLockWaitMilliseconds = 10;
// Non-blocking, so that no entry of the name (a FIFO, a device) can hold the
// open; only a regular file is kept open.
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kNewDirectoryMode = 0700;

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

using ascii::lowerCase;

}  // namespace

DosStatus dosStatusOf(int error) {
    switch (error) {
        case ENOENT:
            return DosStatus::failed(codes::FileNotFound);
        case ENOTDIR:
        case ENAMETOOLONG:
            return DosStatus::failed(codes::PathNotFound);
        case EMFILE:
        case ENFILE:
            return DosStatus::failed(codes::NoHandleLeft);
        case EACCES:
        case EPERM:
        case EISDIR:
        case ELOOP:  // a symbolic link where the file should be
        case ETXTBSY:
        case EEXIST:
            return DosStatus::failed(codes::AccessDenied);
        case EBADF:
            return DosStatus::failed(codes::InvalidHandle);
        case EROFS:
            return DosStatus::criticalError(CriticalError{true, critical_codes::WriteProtected});
        case EIO:
            return DosStatus::criticalError(CriticalError{true, critical_codes::GeneralFailure});
        default:
            return DosStatus::failed(codes::GeneralFailure);
    }
}

namespace {

bool noSpace(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// Makes a directory and its missing parents.
bool makeDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), kNewDirectoryMode) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

bool isDirectory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The name of an existing entry of a directory that matches a DOS name
// without regard to case; the first in name order when several do.
DosResult<std::string> findEntry(const std::string& directory, std::string_view dosName) {
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) {
        const int error = errno;
        if (error == ENOENT) return {DosStatus::failed(codes::PathNotFound), {}};
        return {dosStatusOf(error), {}};
    }
    std::string found;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (ascii::sameIgnoringCase(name, dosName) && (found.empty() || name < found)) found = name;
    }
    ::closedir(listing);
    if (found.empty()) return {DosStatus::failed(codes::FileNotFound), {}};
    return {DosStatus::ok(), found};
}

// An exclusive lock on the whole file, tried once and then after each of the
// given number of poll waits. Gives 0 or the last errno.
int lockWholeFile(int descriptor, int waits) {
    for (int attempt = 0;; ++attempt) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 0;
        if (::fcntl(descriptor, F_SETLK, &lock) == 0) return 0;
        const int error = errno;
        if (error == EINTR) continue;
        if ((error != EAGAIN && error != EACCES) || attempt >= waits) return error;
        ::poll(nullptr, 0, kLockWaitMilliseconds);
    }
}

// The type of the open file by statx, or by fstat where the kernel has no statx.
bool isRegularFile(int descriptor) {
    struct statx status {};
    if (::statx(descriptor, "", AT_EMPTY_PATH, STATX_TYPE, &status) == 0) return S_ISREG(status.stx_mode);
    struct stat fallback {};
    return errno == ENOSYS && ::fstat(descriptor, &fallback) == 0 && S_ISREG(fallback.st_mode);
}

// The size of the open file when it is a regular file; nothing for anything
// else (a FIFO, a socket, a device), which is no file to append to.
// A line costs the least when the seek to the end that gives the size also
// tells the type: a FIFO, a socket or a terminal has no end to seek to, and
// a character device that has one puts it at 0, so only an end at 0 (an empty
// file, mostly) needs the type asked for. A block device has an end, its
// size, where a write finds no room: that file is full, as on a full disk.
// Measured by bench/results_file.sh: a line costs 1.06x the plain loop so,
// 1.18x (over the target 1.1) with the type asked for at every line.
std::optional<std::uint64_t> regularFileSize(int descriptor) {
    const off_t end = ::lseek(descriptor, 0, SEEK_END);
    if (end < 0 || (end == 0 && !isRegularFile(descriptor))) return std::nullopt;
    return static_cast<std::uint64_t>(end);
}

}  // namespace

DriveCDirectory DriveCDirectory::fromEnvironment() {
    const std::string named = environmentValue("QUENDRILVASTEUM_DRIVE_C");
    if (!named.empty()) return DriveCDirectory{named, false};
    std::string dataHome = environmentValue("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.front() != '/') {
        std::string home = environmentValue("HOME");
        if (home.empty()) {
            const passwd* user = ::getpwuid(::getuid());
            if (user != nullptr && user->pw_dir != nullptr) home = user->pw_dir;
        }
        if (home.empty()) return DriveCDirectory{};
        dataHome = home + "/.local/share";
    }
    return DriveCDirectory{dataHome + "/quendrilvasteum/drive_c", true};
}

// A DOS path on this drive: the host directories under the drive's own, each
// with its leading '/', and the DOS name of the entry in the last of them.
struct LinuxDriveC::HostPath {
    std::string below;
    std::string dosName;
};

std::string LinuxDriveC::directoryOf(const HostPath& path) const { return directory_.path + path.below; }

// The host path of an entry of the path's directory, built in a buffer that
// every open reuses. Measured by bench/results_file.sh, with the channel
// kept for the next open (console/channels.h): 32,768 lines 270-272 ms, and
// 276-282 ms with a new string and a new channel for every line.
const std::string& LinuxDriveC::entryPath(const HostPath& path, std::string_view name) {
    entryPath_.assign(directory_.path).append(path.below).append(1, '/').append(name);
    return entryPath_;
}

const std::string& LinuxDriveC::lowerCasePath(const HostPath& path) {
    entryPath(path, path.dosName);
    const std::size_t nameStart = entryPath_.size() - path.dosName.size();
    for (std::size_t at = nameStart; at < entryPath_.size(); ++at) entryPath_[at] = ascii::lower(entryPath_[at]);
    return entryPath_;
}

LinuxDriveC::LinuxDriveC(DriveCDirectory directory, int lockWaits)
    : directory_(std::move(directory)), lockWaits_(lockWaits) {}

LinuxDriveC::~LinuxDriveC() {
    for (const OpenFile& file : files_)
        if (file.descriptor >= 0) ::close(file.descriptor);
}

DosStatus LinuxDriveC::testDrive(char driveLetter) {
    if (ascii::lower(driveLetter) != 'c' || directory_.path.empty()) return DosStatus::failed(codes::InvalidDrive);
    // A file opened in the directory has shown that the drive is there.
    if (driveProven_) return DosStatus::ok();
    struct stat status {};
    if (::stat(directory_.path.c_str(), &status) == 0)
        return S_ISDIR(status.st_mode) ? DosStatus::ok() : DosStatus::failed(codes::InvalidDrive);
    const int error = errno;
    if (error == EIO) return DosStatus::criticalError(CriticalError{true, critical_codes::NotReady});
    if (error == ENOENT && directory_.createWhenMissing && makeDirectories(directory_.path) &&
        isDirectory(directory_.path))
        return DosStatus::ok();
    return DosStatus::failed(codes::InvalidDrive);
}

// "C:\DIR\NAME": the directories on the way are found without regard to
// case; a missing one, or a name that is no plain DOS name, is path not found.
DosResult<LinuxDriveC::HostPath> LinuxDriveC::hostPath(std::string_view dosPath) {
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        if (ascii::lower(dosPath[0]) != 'c') return {DosStatus::failed(codes::InvalidDrive), {}};
        dosPath.remove_prefix(2);
    }
    if (!dosPath.empty() && dosPath.front() == '\\') dosPath.remove_prefix(1);
    HostPath path;
    while (true) {
        const std::size_t separator = dosPath.find('\\');
        const std::string_view name = dosPath.substr(0, separator);
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
            name.find('\0') != std::string_view::npos)
            return {DosStatus::failed(codes::PathNotFound), {}};
        if (separator == std::string_view::npos) {
            path.dosName = name;
            return {DosStatus::ok(), std::move(path)};
        }
        const std::string directory = directoryOf(path);
        const std::string lowered = lowerCase(name);
        if (isDirectory(directory + "/" + lowered)) {
            path.below += "/" + lowered;
        } else {
            auto entry = findEntry(directory, name);
            if (!entry.succeeded() || !isDirectory(directory + "/" + entry.value))
                return {DosStatus::failed(codes::PathNotFound), {}};
            path.below += "/" + entry.value;
        }
        dosPath.remove_prefix(separator + 1);
    }
}

DosResult<FileHandle> LinuxDriveC::adopt(OpenFile file) {
    driveProven_ = true;
    for (std::size_t slot = 0; slot < files_.size(); ++slot) {
        if (files_[slot].descriptor < 0) {
            files_[slot] = file;
            return {DosStatus::ok(), static_cast<FileHandle>(kFirstHandle + slot)};
        }
    }
    if (files_.size() >= 0xFFFF - kFirstHandle) {
        ::close(file.descriptor);
        return {DosStatus::failed(codes::NoHandleLeft), 0};
    }
    files_.push_back(file);
    return {DosStatus::ok(), static_cast<FileHandle>(kFirstHandle + files_.size() - 1)};
}

LinuxDriveC::OpenFile* LinuxDriveC::fileOf(FileHandle handle) {
    if (handle < kFirstHandle || handle - kFirstHandle >= static_cast<int>(files_.size())) return nullptr;
    OpenFile& file = files_[handle - kFirstHandle];
    return file.descriptor >= 0 ? &file : nullptr;
}

DosResult<FileHandle> LinuxDriveC::failedOpen(DosStatus status) {
    // The drive is tested again before it is trusted.
    driveProven_ = false;
    return {status, 0};
}

DosResult<FileHandle> LinuxDriveC::open(std::string_view dosPath, FileAccess access) {
    const auto path = hostPath(dosPath);
    if (!path.succeeded()) return failedOpen(path.status);
    const int flags = kOpenFlags | (access == FileAccess::ReadWrite ? O_RDWR : O_WRONLY);
    int descriptor = openRetrying(lowerCasePath(path.value), flags);
    if (descriptor < 0 && errno == ENOENT) {
        const auto entry = findEntry(directoryOf(path.value), path.value.dosName);
        if (!entry.succeeded()) return failedOpen(entry.status);
        descriptor = openRetrying(entryPath(path.value, entry.value), flags);
    }
    if (descriptor < 0) return failedOpen(dosStatusOf(errno));

    // Only a regular file waits for a lock held elsewhere.
    int lockError = lockWholeFile(descriptor, 0);
    const bool mayWait = access == FileAccess::ReadWrite && lockWaits_ > 0;
    if ((lockError == EAGAIN || lockError == EACCES) && mayWait && regularFileSize(descriptor))
        lockError = lockWholeFile(descriptor, lockWaits_);
    if (lockError != 0) {
        ::close(descriptor);
        if (lockError == EIO) return failedOpen(dosStatusOf(lockError));
        const bool heldElsewhere = lockError == EAGAIN || lockError == EACCES;
        return failedOpen(
            DosStatus::failed(codes::AccessDenied, heldElsewhere ? codes::SharingViolation : codes::LockViolation));
    }
    // The size under the lock, so that no other copy's line can come between.
    const std::optional<std::uint64_t> size = regularFileSize(descriptor);
    if (!size) {
        ::close(descriptor);
        return failedOpen(DosStatus::failed(codes::AccessDenied));
    }
    return adopt(OpenFile{descriptor, 0, size});
}

DosResult<FileHandle> LinuxDriveC::create(std::string_view dosPath) {
    const auto path = hostPath(dosPath);
    if (!path.succeeded()) return failedOpen(path.status);
    // An existing entry of the name is used as it is: the file is never
    // emptied, not even when another copy of the program has just made it.
    const auto entry = findEntry(directoryOf(path.value), path.value.dosName);
    if (!entry.succeeded() && entry.status.error != codes::FileNotFound) return failedOpen(entry.status);
    const std::string& hostName = entry.succeeded() ? entryPath(path.value, entry.value) : lowerCasePath(path.value);
    const int descriptor = openRetrying(hostName, kOpenFlags | O_WRONLY | O_CREAT, kNewFileMode);
    if (descriptor < 0) {
        const int error = errno;
        // No room for the new entry.
        if (noSpace(error)) return failedOpen(DosStatus::failed(codes::AccessDenied, codes::DirectoryFull));
        return failedOpen(dosStatusOf(error));
    }
    if (!regularFileSize(descriptor)) {
        ::close(descriptor);
        return failedOpen(DosStatus::failed(codes::AccessDenied));
    }
    return adopt(OpenFile{descriptor, 0, std::nullopt});
}

// The file position is the drive's own: reads and writes go to it directly.
DosResult<std::uint64_t> LinuxDriveC::seek(FileHandle handle, SeekOrigin origin, std::int64_t offset) {
    OpenFile* file = fileOf(handle);
    if (file == nullptr) return {DosStatus::failed(codes::InvalidHandle), 0};
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current) base = static_cast<std::int64_t>(file->position);
    if (origin == SeekOrigin::End) {
        if (!file->size) {
            const off_t end = ::lseek(file->descriptor, 0, SEEK_END);
            if (end < 0) return {dosStatusOf(errno), 0};
            file->size = static_cast<std::uint64_t>(end);
        }
        base = static_cast<std::int64_t>(*file->size);
    }
    if (offset < 0 && -offset > base) return {DosStatus::failed(codes::InvalidFunction), 0};
    file->position = static_cast<std::uint64_t>(base + offset);
    return {DosStatus::ok(), file->position};
}

DosResult<std::size_t> LinuxDriveC::read(FileHandle handle, std::span<char> into) {
    OpenFile* file = fileOf(handle);
    if (file == nullptr) return {DosStatus::failed(codes::InvalidHandle), 0};
    std::size_t count = 0;
    while (count < into.size()) {
        const ssize_t got =
            ::pread(file->descriptor, into.data() + count, into.size() - count, static_cast<off_t>(file->position));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {dosStatusOf(errno), count};
        if (got == 0) break;
        count += static_cast<std::size_t>(got);
        file->position += static_cast<std::uint64_t>(got);
    }
    return {DosStatus::ok(), count};
}

DosResult<std::size_t> LinuxDriveC::write(FileHandle handle, std::string_view bytes) {
    OpenFile* file = fileOf(handle);
    if (file == nullptr) return {DosStatus::failed(codes::InvalidHandle), 0};
    std::size_t count = 0;
    while (count < bytes.size()) {
        const ssize_t written =
            ::pwrite(file->descriptor, bytes.data() + count, bytes.size() - count, static_cast<off_t>(file->position));
        if (written < 0 && errno == EINTR) continue;
        // A full disk takes fewer bytes than asked, as DOS's does.
        if ((written < 0 && noSpace(errno)) || written == 0) break;
        if (written < 0) return {dosStatusOf(errno), count};
        count += static_cast<std::size_t>(written);
        file->position += static_cast<std::uint64_t>(written);
        if (file->size && file->position > *file->size) file->size = file->position;
    }
    return {DosStatus::ok(), count};
}

DosStatus LinuxDriveC::close(FileHandle handle) {
    OpenFile* file = fileOf(handle);
    if (file == nullptr) return DosStatus::failed(codes::InvalidHandle);
    const int descriptor = file->descriptor;
    *file = OpenFile{};
    // Closing releases the lock. The descriptor is gone even when close fails.
    if (::close(descriptor) != 0 && errno != EINTR) return dosStatusOf(errno);
    return DosStatus::ok();
}

}  // namespace platform::linux_host
