/*
 * Carries out DOS file calls on a host folder that stands for drive C. hostPath turns a DOS path
 * into one below that folder, open and create open it, and adopt puts the result in a slot of
 * files_, whose index plus 5 is the DOS handle; the other calls go back from handle to slot
 * through fileOf. The position is kept in the slot and passed with each read and write. A file
 * from open stays locked as a whole until it is closed, while create takes no lock. Windows errors
 * go back to the program as DOS errors or as critical errors of the disk.
 */
#include "platform/windows/devices/windows_drive_c.h"

#include <algorithm>

#include "platform/ascii_case.h"
#include "platform/code_page_437.h"
#include "platform/windows/devices/environment.h"

namespace platform::windows_host {

namespace {

namespace codes = dos_errors;

// DOS hands out handles from 5 on; 0 to 4 are its standard devices.
constexpr FileHandle kFirstHandle = 5;
// The pause between two attempts at a lock; 100 waits make about a second.
constexpr DWORD kLockWaitMilliseconds = 10;
// Other opens may read and write, so that the lock, not the open, decides between copies of the
// program. Deleting is not shared, so the file cannot be deleted or renamed while it is open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

DosStatus diskError(std::uint8_t code) { return DosStatus::criticalError(CriticalError{true, code}); }

// A path that is missing or cannot be queried counts as no folder.
bool isFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes a folder and its missing parents.
bool makeFolders(const std::wstring& path) {
    // The search starts at 3 to pass over a root such as "C:\". For "C:\a\b" the parts are "C:\a"
    // and, with no separator left, the whole path.
    for (std::size_t separator = path.find_first_of(L"\\/", 3);;
         separator = path.find_first_of(L"\\/", separator + 1)) {
        const std::wstring part = path.substr(0, separator);
        // Another program may make the folder between the test and the call, so "already exists"
        // is no failure. A plain file of that name gives the same error, which is why testDrive
        // asks isFolder again afterwards.
        if (!part.empty() && !isFolder(part) && !::CreateDirectoryW(part.c_str(), nullptr) &&
            ::GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        if (separator == std::wstring::npos) return true;
    }
}

bool noSpace(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

// An exclusive lock on the whole file, tried once and then after each of the
// given number of sleeps. Gives 0 or the last error.
DWORD lockWholeFile(HANDLE handle, int waits) {
    for (int attempt = 0;; ++attempt) {
        OVERLAPPED from{};
        if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from))
            return 0;
        const DWORD error = ::GetLastError();
        // Only a lock held elsewhere is worth waiting for; other errors end the loop at once. With
        // waits of 2 there are three attempts and two sleeps, with 0 a single attempt.
        if (error != ERROR_LOCK_VIOLATION || attempt >= waits) return error;
        ::Sleep(kLockWaitMilliseconds);
    }
}

// An unlock must name exactly the range that was locked, so this one has the start and length of
// lockWholeFile.
void unlockWholeFile(HANDLE handle) {
    OVERLAPPED from{};
    ::UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &from);
}

// Splits a position into the two halves Windows takes: 0x100000005 becomes Offset 5 and OffsetHigh
// 1.
OVERLAPPED at(std::uint64_t position) {
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(position);
    place.OffsetHigh = static_cast<DWORD>(position >> 32);
    return place;
}

}  // namespace

// Refusals of the file system become DOS error codes, and faults of the disk itself become
// critical errors. Sharing and lock violations both show as access denied and differ in the second
// code. An error without a case of its own is a plain GeneralFailure, not a critical error.
DosStatus dosStatusOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return DosStatus::failed(codes::FileNotFound);
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
        case ERROR_INVALID_DRIVE:
            return DosStatus::failed(codes::PathNotFound);
        case ERROR_TOO_MANY_OPEN_FILES:
            return DosStatus::failed(codes::NoHandleLeft);
        case ERROR_ACCESS_DENIED:
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return DosStatus::failed(codes::AccessDenied);
        case ERROR_SHARING_VIOLATION:
            return DosStatus::failed(codes::AccessDenied, codes::SharingViolation);
        case ERROR_LOCK_VIOLATION:
            return DosStatus::failed(codes::AccessDenied, codes::LockViolation);
        case ERROR_INVALID_HANDLE:
            return DosStatus::failed(codes::InvalidHandle);
        case ERROR_WRITE_PROTECT:
            return diskError(critical_codes::WriteProtected);
        case ERROR_NOT_READY:
            return diskError(critical_codes::NotReady);
        case ERROR_CRC:
        case ERROR_SEEK:
        case ERROR_SECTOR_NOT_FOUND:
        case ERROR_WRITE_FAULT:
        case ERROR_READ_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_IO_DEVICE:
            return diskError(critical_codes::GeneralFailure);
        default:
            return DosStatus::failed(codes::GeneralFailure);
    }
}

// A folder named by the user must exist already; only the default one under the local application
// data is made when missing. With neither variable set the path stays empty, and testDrive then
// reports an invalid drive.
DriveCFolder DriveCFolder::fromEnvironment() {
    const std::wstring named = environmentValue(L"QUENDRILVASTEUM_DRIVE_C");
    if (!named.empty()) return DriveCFolder{named, false};
    const std::wstring localData = environmentValue(L"LOCALAPPDATA");
    if (localData.empty()) return DriveCFolder{};
    return DriveCFolder{localData + L"\\quendrilvasteum\\drive_c", true};
}

WindowsDriveC::WindowsDriveC(DriveCFolder folder, int lockWaits) : folder_(std::move(folder)), lockWaits_(lockWaits) {}

WindowsDriveC::~WindowsDriveC() {
    // Slots freed by close hold INVALID_HANDLE_VALUE and are passed over.
    for (const OpenFile& file : files_)
        if (file.handle != INVALID_HANDLE_VALUE) {
            if (file.locked) unlockWholeFile(file.handle);
            ::CloseHandle(file.handle);
        }
}

DosStatus WindowsDriveC::testDrive(char driveLetter) {
    if (ascii::lower(driveLetter) != 'c' || folder_.path.empty()) return DosStatus::failed(codes::InvalidDrive);
    const DWORD attributes = ::GetFileAttributesW(folder_.path.c_str());
    // Something of that name exists, but a plain file cannot serve as the drive.
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? DosStatus::ok() : DosStatus::failed(codes::InvalidDrive);
    const DWORD error = ::GetLastError();
    if (error == ERROR_NOT_READY) return diskError(critical_codes::NotReady);
    // Folders are made only when the path is plainly missing, not after, say, a refused access,
    // and only if the settings allow it.
    if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && folder_.createWhenMissing &&
        makeFolders(folder_.path) && isFolder(folder_.path))
        return DosStatus::ok();
    return DosStatus::failed(codes::InvalidDrive);
}

// "C:\DIR\NAME" as the host path under the drive's folder; a name that is no
// plain DOS name (empty, "." or "..", or with a character that Windows reads
// as a separator, a drive or a stream) is path not found.
DosResult<std::wstring> WindowsDriveC::hostPath(std::string_view dosPath) const {
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        if (ascii::lower(dosPath[0]) != 'c') return {DosStatus::failed(codes::InvalidDrive), {}};
        dosPath.remove_prefix(2);
    }
    if (!dosPath.empty() && dosPath.front() == '\\') dosPath.remove_prefix(1);
    std::wstring path = folder_.path;
    for (;;) {
        // Each round takes one name: "DIR\A.TXT" gives "DIR", then "A.TXT", after which no
        // separator is left and the path is complete. A trailing backslash leaves an empty name
        // and so fails.
        const std::size_t separator = dosPath.find('\\');
        const std::string_view name = dosPath.substr(0, separator);
        if (name.empty() || name == "." || name == ".." || name.find_first_of("/:") != name.npos ||
            std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            return {DosStatus::failed(codes::PathNotFound), {}};
        path += L'\\';
        // DOS names are code page 437 bytes: each stands for its glyph. A
        // file made here has the name in lower case, as on Linux.
        for (const char c : name) path += static_cast<wchar_t>(glyphOf(static_cast<std::uint8_t>(ascii::lower(c))));
        if (separator == std::string_view::npos) return {DosStatus::ok(), std::move(path)};
        dosPath.remove_prefix(separator + 1);
    }
}

// Takes over the file: it goes into the lowest free slot, or is unlocked and closed here when no
// handle is left, so callers need not clean up. With handles 5, 6 and 7 given out and 6 closed,
// the next file gets 6.
DosResult<FileHandle> WindowsDriveC::adopt(OpenFile file) {
    for (std::size_t slot = 0; slot < files_.size(); ++slot) {
        if (files_[slot].handle == INVALID_HANDLE_VALUE) {
            files_[slot] = file;
            return {DosStatus::ok(), static_cast<FileHandle>(kFirstHandle + slot)};
        }
    }
    // At most 65530 slots, so the highest handle is 65534 and fits in 16 bits.
    if (files_.size() >= 0xFFFF - kFirstHandle) {
        if (file.locked) unlockWholeFile(file.handle);
        ::CloseHandle(file.handle);
        return {DosStatus::failed(codes::NoHandleLeft), 0};
    }
    files_.push_back(file);
    // The new file is already counted in the size, hence the 1 taken off: the first file gets 5 +
    // 1 - 1 = 5.
    return {DosStatus::ok(), static_cast<FileHandle>(kFirstHandle + files_.size() - 1)};
}

WindowsDriveC::OpenFile* WindowsDriveC::fileOf(FileHandle handle) {
    // Handle 7 is slot 2. Testing the lower bound first keeps the standard handles 0 to 4 from
    // giving a negative index.
    if (handle < kFirstHandle || handle - kFirstHandle >= static_cast<int>(files_.size())) return nullptr;
    OpenFile& file = files_[handle - kFirstHandle];
    return file.handle != INVALID_HANDLE_VALUE ? &file : nullptr;
}

DosResult<FileHandle> WindowsDriveC::open(std::string_view dosPath, FileAccess access) {
    const auto path = hostPath(dosPath);
    if (!path.succeeded()) return {path.status, 0};
    // Any access other than ReadWrite opens for writing alone, so a read through such a handle is
    // refused by Windows.
    const DWORD rights = access == FileAccess::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
    const HANDLE handle =
        ::CreateFileW(path.value.c_str(), rights, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {dosStatusOf(::GetLastError()), 0};
    // A name that Windows takes for a device can open as well, but it is no file on the drive.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return {DosStatus::failed(codes::AccessDenied), 0};
    }
    // A read/write open waits for another holder of the lock, up to lockWaits_ sleeps; a
    // write-only open tries once.
    const DWORD lockError = lockWholeFile(handle, access == FileAccess::ReadWrite ? lockWaits_ : 0);
    if (lockError != 0) {
        ::CloseHandle(handle);
        // A lock still held elsewhere is reported as a sharing violation of the open; dosStatusOf
        // would call it a lock violation.
        if (lockError == ERROR_LOCK_VIOLATION)
            return {DosStatus::failed(codes::AccessDenied, codes::SharingViolation), 0};
        return {dosStatusOf(lockError), 0};
    }
    return adopt(OpenFile{handle, 0, true});
}

DosResult<FileHandle> WindowsDriveC::create(std::string_view dosPath) {
    const auto path = hostPath(dosPath);
    if (!path.succeeded()) return {path.status, 0};
    // An existing file of the name is used as it is: the file is never
    // emptied, not even when another copy of the program has just made it.
    const HANDLE handle = ::CreateFileW(path.value.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Kept at once, before another call can replace it. A full disk is picked out first
        // because dosStatusOf has no case for it and would give GeneralFailure.
        const DWORD error = ::GetLastError();
        // No room for the new entry.
        if (noSpace(error)) return {DosStatus::failed(codes::AccessDenied, codes::DirectoryFull), 0};
        return {dosStatusOf(error), 0};
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return {DosStatus::failed(codes::AccessDenied), 0};
    }
    // Marked as not locked, so that close does not release a range this handle never held. A write
    // through it still fails with a lock violation while another open has the file locked.
    return adopt(OpenFile{handle, 0, false});
}

DosResult<std::uint64_t> WindowsDriveC::seek(FileHandle handle, SeekOrigin origin, std::int64_t offset) {
    OpenFile* file = fileOf(handle);
    if (file == nullptr) return {DosStatus::failed(codes::InvalidHandle), 0};
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current) base = static_cast<std::int64_t>(file->position);
    // The size is asked anew each time, since another program may have made the file longer.
    if (origin == SeekOrigin::End) {
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(file->handle, &size)) return {dosStatusOf(::GetLastError()), 0};
        base = size.QuadPart;
    }
    // From a base of 10, an offset of -10 gives 0 and -11 is refused with the position unchanged.
    // A position past the end is accepted.
    if (offset < 0 && -offset > base) return {DosStatus::failed(codes::InvalidFunction), 0};
    file->position = static_cast<std::uint64_t>(base + offset);
    return {DosStatus::ok(), file->position};
}

DosResult<std::size_t> WindowsDriveC::read(FileHandle handle, std::span<char> into) {
    OpenFile* file = fileOf(handle);
    if (file == nullptr) return {DosStatus::failed(codes::InvalidHandle), 0};
    std::size_t count = 0;
    while (count < into.size()) {
        OVERLAPPED place = at(file->position);
        DWORD got = 0;
        // Windows counts in 32 bits, so a long read goes in pieces of at most 1 GB: 3 GB take
        // three rounds.
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(into.size() - count, 1u << 30));
        if (!::ReadFile(file->handle, into.data() + count, wanted, &got, &place)) {
            const DWORD error = ::GetLastError();
            // A read with a given position reports the end of the file as an error. Here it is a
            // success with the bytes got so far, possibly none.
            if (error == ERROR_HANDLE_EOF) break;
            // The count and the position cover the pieces read before the failure.
            return {dosStatusOf(error), count};
        }
        if (got == 0) break;
        count += got;
        file->position += got;
    }
    return {DosStatus::ok(), count};
}

DosResult<std::size_t> WindowsDriveC::write(FileHandle handle, std::string_view bytes) {
    OpenFile* file = fileOf(handle);
    if (file == nullptr) return {DosStatus::failed(codes::InvalidHandle), 0};
    std::size_t count = 0;
    // Goes on after a short write from where it stopped, in pieces of at most 1 GB as in read.
    while (count < bytes.size()) {
        OVERLAPPED place = at(file->position);
        DWORD written = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - count, 1u << 30));
        if (!::WriteFile(file->handle, bytes.data() + count, wanted, &written, &place)) {
            const DWORD error = ::GetLastError();
            // A full disk takes fewer bytes than asked, as DOS's does.
            if (noSpace(error)) break;
            return {dosStatusOf(error), count};
        }
        // Without this a write that takes nothing and reports no error would repeat for ever.
        if (written == 0) break;
        count += written;
        file->position += written;
    }
    return {DosStatus::ok(), count};
}

DosStatus WindowsDriveC::close(FileHandle handle) {
    OpenFile* file = fileOf(handle);
    if (file == nullptr) return DosStatus::failed(codes::InvalidHandle);
    // The slot is freed before the file is closed, so the DOS handle is gone even if CloseHandle
    // fails; the copy keeps what is still needed.
    const OpenFile closing = *file;
    *file = OpenFile{};
    // The lock goes first, at once: a close leaves its release to the system's own time.
    if (closing.locked) unlockWholeFile(closing.handle);
    if (!::CloseHandle(closing.handle)) return dosStatusOf(::GetLastError());
    return DosStatus::ok();
}

}  // namespace platform::windows_host
