// In-memory drive C and printer for tests. The drive keeps files by their DOS
// path and answers each call as DOS would; a test can make the next calls of
// a function fail with a status of its choosing, and limit how many bytes the
// disk still takes. The printer keeps what it was sent.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive_c.h"
#include "platform/printer_port.h"

namespace testing_support {

class MemoryDriveC final : public platform::DriveC {
public:
    enum class Call { TestDrive, OpenReadWrite, OpenWriteOnly, Create, Seek, Read, Write, Close };

    platform::DosStatus testDrive(char driveLetter) override;
    platform::DosResult<platform::FileHandle> open(std::string_view dosPath, platform::FileAccess access) override;
    platform::DosResult<platform::FileHandle> create(std::string_view dosPath) override;
    platform::DosResult<std::uint64_t> seek(platform::FileHandle handle, platform::SeekOrigin origin,
                                            std::int64_t offset) override;
    platform::DosResult<std::size_t> read(platform::FileHandle handle, std::span<char> into) override;
    platform::DosResult<std::size_t> write(platform::FileHandle handle, std::string_view bytes) override;
    platform::DosStatus close(platform::FileHandle handle) override;

    // The next call of the function answers with this status instead (queued in order).
    void failNext(Call call, platform::DosStatus status) { scripted[call].push_back(status); }
    // How many calls of a function were made.
    int count(Call call) const;
    std::size_t openHandles() const { return handles_.size(); }

    bool driveExists = true;
    std::map<std::string, std::string> files;  // contents by DOS path, "C:\RESULTS.TXT"
    std::optional<std::size_t> bytesLeft;      // what the disk still takes; nothing: no limit
    std::map<Call, std::deque<platform::DosStatus>> scripted;
    std::vector<Call> calls;

private:
    struct OpenFile {
        std::string path;
        std::uint64_t position = 0;
    };
    std::optional<platform::DosStatus> scriptedAnswer(Call call);
    platform::DosResult<platform::FileHandle> handOut(std::string path);

    std::map<platform::FileHandle, OpenFile> handles_;
    platform::FileHandle nextHandle_ = 5;
};

class MemoryPrinterPort final : public platform::PrinterPort {
public:
    platform::DosStatus open() override;
    platform::DosStatus write(std::string_view bytes) override;
    std::optional<std::string> close() override;

    platform::DosStatus openAnswer;                  // what open answers
    std::optional<platform::DosStatus> writeAnswer;  // a failure for every write from now on
    std::optional<std::string> closeMessage;         // what close gives
    std::string printed;
    std::vector<std::size_t> writeSizes;
    int opens = 0;
    int closes = 0;
    bool isOpen = false;
};

}  // namespace testing_support
