// Drive C on Linux: a directory. The DOS path "C:\RESULTS.TXT" is the entry
// results.txt there, or an existing entry whose name matches without regard
// to case (RESULTS.TXT). Host failures answer as DOS would for the same
// situation: a file that may not be opened for reading and writing, or a
// directory of that name, is access denied; a read-only file system is the
// write-protected disk; no space is a short write; no descriptor left is no
// handle left; a missing directory on the way is path not found; an I/O error
// is the disk's critical error.
//
// Every open for writing takes an exclusive fcntl lock on the whole file
// until its close, so copies of the program appending at once never lose or
// overwrite each other's lines. A lock still held by another process after
// the read/write open's wait (10 s of counted poll waits, never a clock
// reading) is the sharing violation. Files are opened close-on-exec, without
// waiting and without following a symbolic link in the last component, and
// only a regular file is kept open: a FIFO, a socket or a device of the name
// is refused at once, as a file that may not be opened.
//
// Once a file has been opened in the directory, the drive test answers from
// that until an open fails; the drive's file position is its own, and reads
// and writes go straight to it, so a line costs an open, the lock, a stat, a
// read of the file's tail, the write and the close.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/drive_c.h"

namespace platform::linux_host {

// Where drive C is on this host.
struct DriveCDirectory {
    std::string path;                // empty: no drive C
    bool createWhenMissing = false;  // the default directory, made with its parents when first needed

    // QUENDRILVASTEUM_DRIVE_C, or $XDG_DATA_HOME/quendrilvasteum/drive_c
    // (~/.local/share for an unset XDG_DATA_HOME).
    static DriveCDirectory fromEnvironment();
};

// What DOS says for a host failure (errno) of a file call.
DosStatus dosStatusOf(int error);

class LinuxDriveC final : public DriveC {
public:
    // 10 ms poll waits of the read/write open for a lock held by another process.
    static constexpr int defaultLockWaits = 1000;

    explicit LinuxDriveC(DriveCDirectory directory, int lockWaits = defaultLockWaits);
    ~LinuxDriveC() override;
    LinuxDriveC(const LinuxDriveC&) = delete;
    LinuxDriveC& operator=(const LinuxDriveC&) = delete;

    DosStatus testDrive(char driveLetter) override;
    DosResult<FileHandle> open(std::string_view dosPath, FileAccess access) override;
    DosResult<FileHandle> create(std::string_view dosPath) override;
    DosResult<std::uint64_t> seek(FileHandle handle, SeekOrigin origin, std::int64_t offset) override;
    DosResult<std::size_t> read(FileHandle handle, std::span<char> into) override;
    DosResult<std::size_t> write(FileHandle handle, std::string_view bytes) override;
    DosStatus close(FileHandle handle) override;

private:
    struct HostPath;
    // An open file with its DOS file position; its size while the drive
    // knows it (a file open under its lock, which only this handle writes).
    struct OpenFile {
        int descriptor = -1;
        std::uint64_t position = 0;
        std::optional<std::uint64_t> size;
    };
    DosResult<HostPath> hostPath(std::string_view dosPath);
    std::string directoryOf(const HostPath& path) const;
    const std::string& entryPath(const HostPath& path, std::string_view name);
    const std::string& lowerCasePath(const HostPath& path);
    DosResult<FileHandle> adopt(OpenFile file);
    OpenFile* fileOf(FileHandle handle);
    DosResult<FileHandle> failedOpen(DosStatus status);

    DriveCDirectory directory_;
    int lockWaits_;
    std::vector<OpenFile> files_;  // by handle, from the first handle on; a descriptor of -1 when free
    bool driveProven_ = false;     // a file has been opened in the directory since an open last failed
    std::string entryPath_;
};

}  // namespace platform::linux_host
