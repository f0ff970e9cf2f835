// Drive C: the PC's hard disk, reached through the DOS file functions that
// the file channel needs. Paths are in DOS form ("C:\RESULTS.TXT"); files are
// known by 16-bit handles; every call answers as DOS would, with an error code
// or a critical error (platform/dos_errors.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/dos_errors.h"

namespace platform {

using FileHandle = std::uint16_t;

// The access code of function 3Dh (AL).
enum class FileAccess : std::uint8_t { WriteOnly = 1, ReadWrite = 2 };

// The origin of function 42h (AL).
enum class SeekOrigin : std::uint8_t { Start = 0, Current = 1, End = 2 };

class DriveC {
public:
    virtual ~DriveC() = default;

    // Function 36h (free disk space) used as the test that a drive exists:
    // InvalidDrive for a drive that does not. A drive may answer from a file
    // it has opened since its last failed open.
    virtual DosStatus testDrive(char driveLetter) = 0;
    // Function 3Dh: opens an existing file. While a file is open for writing
    // no other program may have it open for writing too; the read/write open
    // waits a while for that, the write-only open does not wait.
    virtual DosResult<FileHandle> open(std::string_view dosPath, FileAccess access) = 0;
    // Function 3Ch: creates the file, open for writing.
    virtual DosResult<FileHandle> create(std::string_view dosPath) = 0;
    // Function 42h: moves the file position; gives the new position.
    virtual DosResult<std::uint64_t> seek(FileHandle handle, SeekOrigin origin, std::int64_t offset) = 0;
    // Function 3Fh: reads at the file position; gives the count read.
    virtual DosResult<std::size_t> read(FileHandle handle, std::span<char> into) = 0;
    // Function 40h: writes at the file position; gives the count DOS took,
    // fewer than asked when the disk is full.
    virtual DosResult<std::size_t> write(FileHandle handle, std::string_view bytes) = 0;
    // Function 3Eh: closes the handle.
    virtual DosStatus close(FileHandle handle) = 0;
};

}  // namespace platform
