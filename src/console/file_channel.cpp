#include "console/file_channel.h"

#include <algorithm>
#include <cstring>

#include "console/critical_error.h"
#include "console/run_time_error.h"
#include "platform/ascii_case.h"
#include "platform/end_of_file_mark.h"

namespace console {

namespace {

namespace dos_errors = platform::dos_errors;
using platform::DosStatus;
using platform::FileAccess;
using platform::FileHandle;
using platform::SeekOrigin;

}  // namespace

std::string dosForm(std::string_view path) { return platform::ascii::upperCase(path); }

void FileChannelIo::raiseFor(const DosStatus& status, int errorNumber, CallSite where) {
    if (status.critical) raiseCriticalError(status, dos_.version(), where);
    raiseRunTimeError(errorNumber, where);
}

void FileChannelIo::openForAppend(FileChannel& channel, std::string_view path, CallSite where) {
    const std::string dosPath = dosForm(path);
    const char drive = dosPath.size() >= 2 && dosPath[1] == ':' ? dosPath[0] : 'C';
    const DosStatus driveStatus = drive_.testDrive(drive);
    if (!driveStatus.succeeded()) raiseFor(driveStatus, errors::DeviceUnavailable, where);

    auto opened = drive_.open(dosPath, FileAccess::ReadWrite);
    if (!opened.succeeded()) {
        // The drive may have answered its test from an earlier open: a drive
        // that has gone since is found by testing it again.
        const DosStatus again = drive_.testDrive(drive);
        if (!again.succeeded()) raiseFor(again, errors::DeviceUnavailable, where);
    }
    channel.handle = opened.succeeded() ? opened.value : afterFailedOpen(dosPath, opened.status, where);
    channel.open = true;
    channel.fill = 0;
    moveToAppendPoint(channel, where);
}

// What an open that failed leads to, by DOS's error code: the handle of a
// file it could open after all (a missing one it created), or a run-time error.
FileHandle FileChannelIo::afterFailedOpen(const std::string& dosPath, const DosStatus& status, CallSite where) {
    if (status.critical) raiseCriticalError(status, dos_.version(), where);
    switch (status.error) {
        case dos_errors::FileNotFound:
            return createAndReopen(dosPath, where);
        case dos_errors::PathNotFound:
            raiseRunTimeError(errors::PathNotFound, where);
        case dos_errors::NoHandleLeft:
            raiseRunTimeError(errors::TooManyFiles, where);
        case dos_errors::AccessDenied:
            return probeWriteOnly(dosPath, where);
        default:
            raiseRunTimeError(errors::PathFileAccessError, where);
    }
}

// Access denied for reading and writing: a file that opens write-only is one
// that may not be read, which appending needs; one refused again is held by
// another program when DOS says so, otherwise read-only or a directory.
FileHandle FileChannelIo::probeWriteOnly(const std::string& dosPath, CallSite where) {
    auto probe = drive_.open(dosPath, FileAccess::WriteOnly);
    if (probe.succeeded()) {
        drive_.close(probe.value);
        raiseRunTimeError(errors::PathFileAccessError, where);
    }
    if (!probe.status.critical && probe.status.error == dos_errors::AccessDenied)
        raiseRunTimeError(
            sharingViolation(probe.status, dos_.version()) ? errors::PermissionDenied : errors::PathFileAccessError,
            where);
    return afterFailedOpen(dosPath, probe.status, where);
}

// A missing file: created, closed, and opened again for reading and writing.
FileHandle FileChannelIo::createAndReopen(const std::string& dosPath, CallSite where) {
    const platform::DosVersion version = dos_.version();
    auto created = drive_.create(dosPath);
    if (!created.succeeded()) {
        const DosStatus& status = created.status;
        const bool directoryFull = status.error == dos_errors::AccessDenied &&
                                   (version.major < 3 || status.extendedError == dos_errors::DirectoryFull);
        raiseFor(status, directoryFull ? errors::TooManyFiles : errors::PathFileAccessError, where);
    }
    const DosStatus closed = drive_.close(created.value);
    if (closed.critical) raiseCriticalError(closed, version, where);

    auto reopened = drive_.open(dosPath, FileAccess::ReadWrite);
    if (reopened.succeeded()) return reopened.value;
    const DosStatus& status = reopened.status;
    if (status.critical) raiseCriticalError(status, version, where);
    if (status.error == dos_errors::AccessDenied) return probeWriteOnly(dosPath, where);
    raiseRunTimeError(status.error == dos_errors::FileNotFound ? errors::FileNotFound : errors::PathFileAccessError,
                      where);
}

// The write position, by the end-of-file mark rule (platform/end_of_file_mark.h).
void FileChannelIo::moveToAppendPoint(FileChannel& channel, CallSite where) {
    const auto end = drive_.seek(channel.handle, SeekOrigin::End, 0);
    if (!end.succeeded()) failOpenChannel(channel, end.status, where);
    const std::uint64_t size = end.value;
    if (size == 0) return;

    const std::uint64_t start = platform::endOfFileMarkWindowStart(size);
    const auto moved = drive_.seek(channel.handle, SeekOrigin::Start, static_cast<std::int64_t>(start));
    if (!moved.succeeded()) failOpenChannel(channel, moved.status, where);
    std::array<char, platform::kEndOfFileMarkWindow> tail;
    const auto got = drive_.read(channel.handle, std::span<char>(tail.data(), static_cast<std::size_t>(size - start)));
    if (!got.succeeded()) failOpenChannel(channel, got.status, where);

    const std::uint64_t position =
        platform::appendPosition(size, std::string_view(tail.data(), std::min(got.value, tail.size())));
    const auto placed = drive_.seek(channel.handle, SeekOrigin::Start, static_cast<std::int64_t>(position));
    if (!placed.succeeded()) failOpenChannel(channel, placed.status, where);
}

void FileChannelIo::fileWriteLine(FileChannel& channel, std::string_view text, CallSite where) {
    const auto put = [&](std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t room = fileBufferSize - channel.fill;
            const std::size_t taken = std::min(room, bytes.size());
            std::memcpy(channel.buffer.data() + channel.fill, bytes.data(), taken);
            channel.fill = static_cast<std::uint16_t>(channel.fill + taken);
            bytes.remove_prefix(taken);
            if (channel.fill == fileBufferSize) handOverBuffer(channel, where);
        }
    };
    put(text);
    put("\r\n");
}

// Function 40h with the buffer's bytes; the buffer is empty afterwards.
void FileChannelIo::handOverBuffer(FileChannel& channel, CallSite where) {
    const auto written = drive_.write(channel.handle, std::string_view(channel.buffer.data(), channel.fill));
    if (!written.succeeded()) failOpenChannel(channel, written.status, where);
    if (written.value < channel.fill) {
        // The bytes DOS took stay in the file.
        drive_.close(channel.handle);
        channel.open = false;
        raiseRunTimeError(errors::DiskFull, where);
    }
    channel.fill = 0;
}

void FileChannelIo::closeFile(FileChannel& channel, CallSite where) {
    if (channel.fill > 0) handOverBuffer(channel, where);
    const auto end = drive_.seek(channel.handle, SeekOrigin::End, 0);
    if (!end.succeeded()) failOpenChannel(channel, end.status, where);
    const DosStatus closed = drive_.close(channel.handle);
    channel.open = false;
    if (!closed.succeeded())
        raiseFor(closed,
                 sharingViolation(closed, dos_.version()) ? errors::PermissionDenied : errors::PathFileAccessError,
                 where);
}

// A call on the open file failed: the file is closed, then the error raised.
void FileChannelIo::failOpenChannel(FileChannel& channel, const DosStatus& status, CallSite where) {
    drive_.close(channel.handle);
    channel.open = false;
    raiseFor(status, sharingViolation(status, dos_.version()) ? errors::PermissionDenied : errors::PathFileAccessError,
             where);
}

}  // namespace console
