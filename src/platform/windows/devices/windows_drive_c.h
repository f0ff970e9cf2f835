// Drive C on Windows: a folder. QUENDRILVASTEUM_DRIVE_C names it; otherwise
// it is quendrilvasteum\drive_c under %LOCALAPPDATA%, made with its parents
// when first needed. A named folder that does not exist is a drive that does
// not exist. The DOS path "C:\RESULTS.TXT" is the file results.txt there
// (Windows finds names without regard to case by itself).
//
// Host failures answer as DOS would for the same situation (dosStatusOf): a
// file that may not be opened for reading and writing, or a folder of that
// name, is access denied; a file another program holds without sharing is
// the sharing violation; a write-protected disk, a drive not ready and a
// disk that fails are the disk's critical errors; a full disk is a short
// write. Only a file on a disk is kept open: a device of the name (CON, NUL,
// a COM port) is refused as a file that may not be opened.
//
// Every open for writing takes an exclusive lock on the whole file
// (LockFileEx) until its close, so copies of the program appending at once
// never lose or overwrite each other's lines. A lock still held by another
// process after the read/write open's wait (10 s of counted 10 ms sleeps,
// never a clock reading) is the sharing violation; the write-only open does
// not wait. The drive's file position is its own; reads and writes go
// straight to it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/drive_c.h"

namespace platform::windows_host {

// Where drive C is on this host.
struct DriveCFolder {
    std::wstring path;               // empty: no drive C
    bool createWhenMissing = false;  // the default folder, made with its parents when first needed

    // QUENDRILVASTEUM_DRIVE_C, or %LOCALAPPDATA%\quendrilvasteum\drive_c.
    static DriveCFolder fromEnvironment();
};

// What DOS says for a host failure (GetLastError) of a file call.
DosStatus dosStatusOf(DWORD error);

class WindowsDriveC final : public DriveC {
public:
    // 10 ms sleeps of the read/write open for a lock held by another process.
    static constexpr int defaultLockWaits = 1000;

    explicit WindowsDriveC(DriveCFolder folder, int lockWaits = defaultLockWaits);
    ~WindowsDriveC() override;
    WindowsDriveC(const WindowsDriveC&) = delete;
    WindowsDriveC& operator=(const WindowsDriveC&) = delete;

    DosStatus testDrive(char driveLetter) override;
    DosResult<FileHandle> open(std::string_view dosPath, FileAccess access) override;
    DosResult<FileHandle> create(std::string_view dosPath) override;
    DosResult<std::uint64_t> seek(FileHandle handle, SeekOrigin origin, std::int64_t offset) override;
    DosResult<std::size_t> read(FileHandle handle, std::span<char> into) override;
    DosResult<std::size_t> write(FileHandle handle, std::string_view bytes) override;
    DosStatus close(FileHandle handle) override;

private:
    struct OpenFile {
        HANDLE handle = INVALID_HANDLE_VALUE;
        std::uint64_t position = 0;
        bool locked = false;
    };
    DosResult<std::wstring> hostPath(std::string_view dosPath) const;
    DosResult<FileHandle> adopt(OpenFile file);
    OpenFile* fileOf(FileHandle handle);

    DriveCFolder folder_;
    int lockWaits_;
    std::vector<OpenFile> files_;  // by handle, from the first handle on
};

}  // namespace platform::windows_host
