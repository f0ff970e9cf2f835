/*
 * Keeps the files of drive C in the page's storage and works on whole files in memory. Opening
 * takes the file's lock, loads its contents and gives out a handle; seeks and reads then touch
 * only the copy in memory, while a write stores the whole file again before that copy changes. The
 * lock is held until close or the destructor, against other tabs. Calls that lock, load or store
 * suspend the program until the page has answered.
 */
#include "platform/web/page_drive_c.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

namespace platform::web_host {

namespace {

namespace codes = dos_errors;

// The outcomes the page's storage gives (page_drive_c.js); any other is a
// failure of the storage.
constexpr int kStored = 0;
constexpr int kMissing = 1;
constexpr int kNoRoom = 2;

// Waits up to the time given for the file's lock; gives its number, or 0
// when another tab still holds it.
EM_ASYNC_JS(int, pageLockFile, (const char* name, int waitMilliseconds),
            { return await Module.page.driveC.lock(UTF8ToString(name), waitMilliseconds); });
// Not asynchronous, unlike the calls around it, so the destructor can unlock without suspending.
EM_JS(void, pageUnlockFile, (int lock), { Module.page.driveC.unlock(lock); });
// Reads a file: its bytes in a block of the program's heap (freed by the
// caller), or why not.
EM_ASYNC_JS(int, pageLoadFile, (const char* name, char** bytes, int* length), {
    const loaded = await Module.page.driveC.load(UTF8ToString(name));
    if (!(loaded instanceof Uint8Array)) return loaded;
    const block = _malloc(Math.max(loaded.length, 1));
    HEAPU8.set(loaded, block);
    HEAP32[bytes >> 2] = block;
    HEAP32[length >> 2] = loaded.length;
    return 0;
});
// slice copies the bytes out of the heap, so the heap may change while the store is still running.
EM_ASYNC_JS(int, pageStoreFile, (const char* name, const char* bytes, int length),
            { return await Module.page.driveC.store(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length)); });

DosStatus storageFailure() { return DosStatus::criticalError(CriticalError{true, critical_codes::GeneralFailure}); }

}  // namespace

// Names lie in the root directory only: C:\notes.txt and notes.txt both give NOTES.TXT, while a
// further backslash, another drive or an empty name gives nothing.
std::optional<std::string> storedNameOf(std::string_view dosPath) {
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        if (dosPath[0] != 'c' && dosPath[0] != 'C') return std::nullopt;
        dosPath.remove_prefix(2);
    }
    if (!dosPath.empty() && dosPath.front() == '\\') dosPath.remove_prefix(1);
    if (dosPath.empty() || dosPath.find_first_of("\\/:") != std::string_view::npos) return std::nullopt;
    std::string name(dosPath);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

PageDriveC::~PageDriveC() {
    for (const auto& [handle, file] : files_) pageUnlockFile(file.lock);
}

DosStatus PageDriveC::testDrive(char driveLetter) {
    return driveLetter == 'c' || driveLetter == 'C' ? DosStatus::ok() : DosStatus::failed(codes::InvalidDrive);
}

DosResult<FileHandle> PageDriveC::open(std::string_view dosPath, FileAccess access) {
    // Only an open for reading and writing waits for the lock; any other fails at once when
    // another tab holds it.
    return openLocked(dosPath, access == FileAccess::ReadWrite ? kLockWaitMilliseconds : 0, false);
}

DosResult<FileHandle> PageDriveC::create(std::string_view dosPath) {
    return openLocked(dosPath, kLockWaitMilliseconds, true);
}

DosResult<FileHandle> PageDriveC::openLocked(std::string_view dosPath, int waitMilliseconds, bool create) {
    const std::optional<std::string> name = storedNameOf(dosPath);
    if (!name) return {DosStatus::failed(codes::PathNotFound), 0};
    // The lock comes before the load, so that the contents are not outdated by another tab in
    // between. From here on each return either unlocks through refuse or passes the lock on to
    // files_.
    OpenFile file{*name, {}, 0, pageLockFile(name->c_str(), waitMilliseconds)};
    if (file.lock == 0) return {DosStatus::failed(codes::AccessDenied, codes::SharingViolation), 0};
    auto refuse = [&file](DosStatus status) {
        pageUnlockFile(file.lock);
        return DosResult<FileHandle>{status, 0};
    };
    if (create) {
        // The empty file is stored at once, so it is there even if nothing is written to it later.
        if (pageStoreFile(file.name.c_str(), "", 0) != kStored) return refuse(storageFailure());
        return handOut(std::move(file));
    }
    char* bytes = nullptr;
    int length = 0;
    switch (pageLoadFile(file.name.c_str(), &bytes, &length)) {
        case kStored:
            break;
        case kMissing:
            return refuse(DosStatus::failed(codes::FileNotFound));
        default:
            return refuse(storageFailure());
    }
    file.contents.assign(bytes, static_cast<std::size_t>(length));
    std::free(bytes);
    return handOut(std::move(file));
}

DosResult<FileHandle> PageDriveC::handOut(OpenFile file) {
    const FileHandle handle = nextHandle_++;
    files_.emplace(handle, std::move(file));
    return {DosStatus::ok(), handle};
}

PageDriveC::OpenFile* PageDriveC::fileOf(FileHandle handle) {
    const auto found = files_.find(handle);
    return found == files_.end() ? nullptr : &found->second;
}

DosResult<std::uint64_t> PageDriveC::seek(FileHandle handle, SeekOrigin origin, std::int64_t offset) {
    OpenFile* file = fileOf(handle);
    if (!file) return {DosStatus::failed(codes::InvalidHandle), 0};
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current) base = static_cast<std::int64_t>(file->position);
    if (origin == SeekOrigin::End) base = static_cast<std::int64_t>(file->contents.size());
    // A position past the end is allowed; one before the start is refused and the old position
    // stays. With 10 bytes, End and -3 give 7, End and -11 fail.
    if (base + offset < 0) return {DosStatus::failed(codes::InvalidFunction), 0};
    file->position = static_cast<std::uint64_t>(base + offset);
    return {DosStatus::ok(), file->position};
}

DosResult<std::size_t> PageDriveC::read(FileHandle handle, std::span<char> into) {
    OpenFile* file = fileOf(handle);
    if (!file) return {DosStatus::failed(codes::InvalidHandle), 0};
    // Also keeps the subtraction below from wrapping after a seek past the end.
    if (file->position >= file->contents.size()) return {DosStatus::ok(), 0};
    const std::size_t count = std::min(into.size(), file->contents.size() - static_cast<std::size_t>(file->position));
    std::copy_n(file->contents.data() + file->position, count, into.data());
    file->position += count;
    return {DosStatus::ok(), count};
}

DosResult<std::size_t> PageDriveC::write(FileHandle handle, std::string_view bytes) {
    OpenFile* file = fileOf(handle);
    if (!file) return {DosStatus::failed(codes::InvalidHandle), 0};
    if (bytes.empty()) return {DosStatus::ok(), 0};
    std::string changed = file->contents;
    const auto at = static_cast<std::size_t>(file->position);
    // A gap left by a seek past the end is filled with zeros. Without a gap, writing xyz at
    // position 3 of ABCDE replaces the 2 bytes left there and grows the file to ABCxyz.
    if (changed.size() < at) changed.resize(at, '\0');
    changed.replace(at, std::min(bytes.size(), changed.size() - at), bytes);
    switch (pageStoreFile(file->name.c_str(), changed.data(), static_cast<int>(changed.size()))) {
        case kStored:
            break;
        // The storage took none of it: the disk is full.
        case kNoRoom:
            return {DosStatus::ok(), 0};
        default:
            return {storageFailure(), 0};
    }
    // Only after the store has succeeded, so that a failed write leaves contents and position as
    // they were.
    file->contents = std::move(changed);
    file->position += bytes.size();
    return {DosStatus::ok(), bytes.size()};
}

// Nothing is left to store here, since each write has stored the file already.
DosStatus PageDriveC::close(FileHandle handle) {
    const auto found = files_.find(handle);
    if (found == files_.end()) return DosStatus::failed(codes::InvalidHandle);
    pageUnlockFile(found->second.lock);
    files_.erase(found);
    return DosStatus::ok();
}

}  // namespace platform::web_host
