// The file channel: a disk file opened for appending, with a 512-byte buffer
// of text not yet handed to DOS.
//
// Opening acts on DOS's error code for each call that fails (a missing file
// is created; a refused one is tried write-only, which tells a file that may
// not be read or written from one held by another program) and then puts the write position
// where the end-of-file mark rule says (platform/end_of_file_mark.h). The file
// is never shortened and no end-of-file mark is written.
// Every failure becomes a run-time error; one that comes while the file is
// open closes it first, so no channel is left open behind a failure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/call_site.h"
#include "platform/dos.h"
#include "platform/drive_c.h"

namespace console {

inline constexpr std::size_t fileBufferSize = 512;

struct FileChannel {
    platform::FileHandle handle = 0;
    std::array<char, fileBufferSize> buffer{};
    std::uint16_t fill = 0;
    bool open = false;
};

// The channel's work on one drive, under the DOS version that decides some of the errors.
class FileChannelIo {
public:
    FileChannelIo(platform::DriveC& drive, platform::Dos& dos) : drive_(drive), dos_(dos) {}

    // Opens the file at the path for appending, the buffer empty and the write
    // position at the append point.
    void openForAppend(FileChannel& channel, std::string_view path, CallSite where = CallSite::current());
    // Puts the text and CR LF into the buffer, handing it to DOS whenever it is full.
    void fileWriteLine(FileChannel& channel, std::string_view text, CallSite where = CallSite::current());
    // Writes what the buffer holds, moves to the end of the file and closes it.
    void closeFile(FileChannel& channel, CallSite where = CallSite::current());

private:
    platform::FileHandle afterFailedOpen(const std::string& dosPath, const platform::DosStatus& status, CallSite where);
    platform::FileHandle probeWriteOnly(const std::string& dosPath, CallSite where);
    platform::FileHandle createAndReopen(const std::string& dosPath, CallSite where);
    void moveToAppendPoint(FileChannel& channel, CallSite where);
    void handOverBuffer(FileChannel& channel, CallSite where);
    [[noreturn]] void failOpenChannel(FileChannel& channel, const platform::DosStatus& status, CallSite where);
    [[noreturn]] void raiseFor(const platform::DosStatus& status, int errorNumber, CallSite where);

    platform::DriveC& drive_;
    platform::Dos& dos_;
};

// The path in DOS form: its letters upper-cased.
std::string dosForm(std::string_view path);

}  // namespace console
