// Drive C of the page: the files of its root directory kept in the browser's
// storage (IndexedDB, in page_drive_c.js), so that c:\results.txt outlasts a
// reload. Each open of a file is one transaction of the storage, which the
// browser runs after those of other tabs of the page and before later ones:
// an append reads only the end of the file and commits its line in one step,
// at a cost that does not grow with the file, and no tab's line is lost or
// overwritten. A write commits the bytes; a later write in the same open
// that finds the file changed by another tab meanwhile is the sharing
// violation. Storage that refuses a write for want of room gives a short
// write (the disk full); storage that fails otherwise, or that the browser
// does not let the page have, is the disk's critical error.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/drive_c.h"
#include "platform/terminal.h"

namespace platform::web_host {

class PageDriveC final : public DriveC {
public:
    // screen: shown now and then before an open, so that the page shows
    // what the program has drawn while it works on files.
    explicit PageDriveC(Terminal& screen) : screen_(screen) {}
    ~PageDriveC() override;
    PageDriveC(const PageDriveC&) = delete;
    PageDriveC& operator=(const PageDriveC&) = delete;

    DosStatus testDrive(char driveLetter) override;
    DosResult<FileHandle> open(std::string_view dosPath, FileAccess access) override;
    DosResult<FileHandle> create(std::string_view dosPath) override;
    DosResult<std::uint64_t> seek(FileHandle handle, SeekOrigin origin, std::int64_t offset) override;
    DosResult<std::size_t> read(FileHandle handle, std::span<char> into) override;
    DosResult<std::size_t> write(FileHandle handle, std::string_view bytes) override;
    DosStatus close(FileHandle handle) override;

private:
    struct OpenFile {
        int number = 0;  // the page's number for the open
        std::uint64_t position = 0;
    };
    DosResult<FileHandle> openStored(std::string_view dosPath, bool create);
    OpenFile* fileOf(FileHandle handle);

    static constexpr double kPresentEveryMilliseconds = 100;

    Terminal& screen_;
    double presentedAt_ = -kPresentEveryMilliseconds;
    std::map<FileHandle, OpenFile> files_;
    FileHandle nextHandle_ = 5;  // 0 to 4 are DOS's standard handles
};

// The name in storage of a DOS path in the root of drive C ("C:\RESULTS.TXT"
// or "\results.txt"), upper case; nothing for a path elsewhere or on another drive.
std::optional<std::string> storedNameOf(std::string_view dosPath);

}  // namespace platform::web_host
