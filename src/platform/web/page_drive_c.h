// Drive C of the page: the files of its root directory kept in the browser's
// storage (IndexedDB, in page_drive_c.js), so that c:\results.txt outlasts a
// reload. A file is read from storage when it is opened and stored again
// after every write, while the open holds a lock on it (the Web Locks API)
// that other tabs of the same page wait for, as copies of the program wait
// for each other's lock on Linux: no tab's line is lost or overwritten.
// A lock still held elsewhere after the read/write open's 10 s is the sharing
// violation; the write-only open does not wait. Storage that refuses a write
// for want of room gives a short write (the disk full); storage that fails
// otherwise is the disk's critical error.
#pragma once

#include <map>
#include <string>

#include "platform/drive_c.h"

namespace platform::web_host {

class PageDriveC final : public DriveC {
public:
    static constexpr int kLockWaitMilliseconds = 10000;

    ~PageDriveC() override;

    DosStatus testDrive(char driveLetter) override;
    DosResult<FileHandle> open(std::string_view dosPath, FileAccess access) override;
    DosResult<FileHandle> create(std::string_view dosPath) override;
    DosResult<std::uint64_t> seek(FileHandle handle, SeekOrigin origin, std::int64_t offset) override;
    DosResult<std::size_t> read(FileHandle handle, std::span<char> into) override;
    DosResult<std::size_t> write(FileHandle handle, std::string_view bytes) override;
    DosStatus close(FileHandle handle) override;

private:
    struct OpenFile {
        std::string name;  // the file's name in storage, upper case ("RESULTS.TXT")
        std::string contents;
        std::uint64_t position = 0;
        int lock = 0;  // the page's number for the lock this open holds
    };
    DosResult<FileHandle> openLocked(std::string_view dosPath, int waitMilliseconds, bool create);
    DosResult<FileHandle> handOut(OpenFile file);
    OpenFile* fileOf(FileHandle handle);

    std::map<FileHandle, OpenFile> files_;
    FileHandle nextHandle_ = 5;  // 0 to 4 are DOS's standard handles
};

// The name in storage of a DOS path in the root of drive C ("C:\RESULTS.TXT"
// or "\results.txt"), upper case; nothing for a path elsewhere or on another drive.
std::optional<std::string> storedNameOf(std::string_view dosPath);

}  // namespace platform::web_host
