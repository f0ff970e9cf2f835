/*
 * Carries out DOS file calls on the root of drive C by handing them to the page's storage. open
 * and create both turn the DOS path into a storage name, ask the page for an open and keep its
 * number in files_ under a new handle; seek, read, write and close find the number again through
 * that handle. The position is kept here: read and write pass it to the page and move it by the
 * bytes done. The calls that await the page unwind the program's stack until the promise settles,
 * so to their callers they look like plain blocking calls.
 */
#include "platform/web/devices/page_drive_c.h"

#include <emscripten.h>

namespace platform::web_host {

namespace {

namespace codes = dos_errors;

// The outcomes the page's storage gives (page_drive_c.js); any other is a
// failure of the storage.
constexpr int kStored = 0;
constexpr int kMissing = 1;
constexpr int kNoRoom = 2;
constexpr int kChanged = 3;

// Opens a file in storage (creating it when asked and missing): the open's
// number, or an outcome negated.
EM_ASYNC_JS(int, pageOpenFile, (const char* name, int create),
            { return await Module.page.driveC.open(UTF8ToString(name), Boolean(create)); });
// A double, because an int ends just below 2 GB; a double holds whole numbers exactly up to 2^53.
EM_JS(double, pageFileSize, (int file), { return Module.page.driveC.file(file).size; });
// Copies bytes from the position, when the page has them at hand: the count,
// or -1 when they must be loaded first.
EM_JS(int, pageReadAtHand, (int file, double position, char* into, int length),
      { return Module.page.driveC.file(file).readAtHand(position, HEAPU8.subarray(into, into + length)); });
// Gives an outcome and copies nothing into the program's memory; read asks pageReadAtHand again
// afterwards.
EM_ASYNC_JS(int, pageLoadBytes, (int file, double position, int length),
            { return await Module.page.driveC.file(file).load(position, length); });
// Writes the bytes at the position and commits them.
EM_ASYNC_JS(int, pageWriteFile, (int file, double position, const char* bytes, int length),
            { return await Module.page.driveC.file(file).write(position, HEAPU8.slice(bytes, bytes + length)); });
EM_JS(void, pageCloseFile, (int file), { Module.page.driveC.close(file); });

DosStatus storageFailure() { return DosStatus::criticalError(CriticalError{true, critical_codes::GeneralFailure}); }

// Expects the outcome as a positive number, so openStored turns the sign round first. kNoRoom has
// no case here and ends as the storage failure; write deals with it before coming here.
DosStatus statusOf(int outcome) {
    if (outcome == kStored) return DosStatus::ok();
    if (outcome == kMissing) return DosStatus::failed(codes::FileNotFound);
    if (outcome == kChanged) return DosStatus::failed(codes::AccessDenied, codes::SharingViolation);
    return storageFailure();
}

}  // namespace

// Takes off a drive prefix and then one leading backslash, so "c:\results.txt", "C:results.txt"
// and "results.txt" all become "RESULTS.TXT".
std::optional<std::string> storedNameOf(std::string_view dosPath) {
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        if (dosPath[0] != 'c' && dosPath[0] != 'C') return std::nullopt;
        dosPath.remove_prefix(2);
    }
    if (!dosPath.empty() && dosPath.front() == '\\') dosPath.remove_prefix(1);
    // A separator or colon still left means a folder or another prefix: "\dir\a.txt" has become
    // "dir\a.txt" by now and gives nothing.
    if (dosPath.empty() || dosPath.find_first_of("\\/:") != std::string_view::npos) return std::nullopt;
    std::string name(dosPath);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// Closes at the page what the program left open; close has already erased the others, so no number
// is closed twice.
PageDriveC::~PageDriveC() {
    for (const auto& [handle, file] : files_) pageCloseFile(file.number);
}

DosStatus PageDriveC::testDrive(char driveLetter) {
    return driveLetter == 'c' || driveLetter == 'C' ? DosStatus::ok() : DosStatus::failed(codes::InvalidDrive);
}

// Both kinds of access open alike, and a missing file is an error, since nothing is to be created.
DosResult<FileHandle> PageDriveC::open(std::string_view dosPath, FileAccess) { return openStored(dosPath, false); }

DosResult<FileHandle> PageDriveC::create(std::string_view dosPath) { return openStored(dosPath, true); }

DosResult<FileHandle> PageDriveC::openStored(std::string_view dosPath, bool create) {
    const std::optional<std::string> name = storedNameOf(dosPath);
    if (!name) return {DosStatus::failed(codes::PathNotFound), 0};
    // The screen as the program has drawn it, at most every tenth of a second
    // while files are worked on, as a PC's screen shows what is written to it.
    const double now = emscripten_get_now();
    // presentedAt_ starts at minus the interval, so the first open presents at once: a time of 0
    // already gives 0 + 100 >= 100.
    if (now - presentedAt_ >= kPresentEveryMilliseconds) {
        screen_.present();
        presentedAt_ = now;
    }
    const int opened = pageOpenFile(name->c_str(), create ? 1 : 0);
    // A positive number is an open; an outcome comes negated, so -1 is turned back into kMissing
    // and reported as FileNotFound.
    if (opened <= 0) return {statusOf(-opened), 0};
    // The next open gets the next number even when a lower handle has been closed meanwhile.
    const FileHandle handle = nextHandle_++;
    files_.emplace(handle, OpenFile{opened, 0});
    return {DosStatus::ok(), handle};
}

// The pointer stays good while other files are added, as map entries do not move; closing this
// handle ends it.
PageDriveC::OpenFile* PageDriveC::fileOf(FileHandle handle) {
    const auto found = files_.find(handle);
    return found == files_.end() ? nullptr : &found->second;
}

DosResult<std::uint64_t> PageDriveC::seek(FileHandle handle, SeekOrigin origin, std::int64_t offset) {
    OpenFile* file = fileOf(handle);
    if (!file) return {DosStatus::failed(codes::InvalidHandle), 0};
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current) base = static_cast<std::int64_t>(file->position);
    if (origin == SeekOrigin::End) base = static_cast<std::int64_t>(pageFileSize(file->number));
    // A position past the end is accepted, one before the start is not: from 10, an offset of -11
    // fails and the position stays 10.
    if (base + offset < 0) return {DosStatus::failed(codes::InvalidFunction), 0};
    file->position = static_cast<std::uint64_t>(base + offset);
    return {DosStatus::ok(), file->position};
}

DosResult<std::size_t> PageDriveC::read(FileHandle handle, std::span<char> into) {
    OpenFile* file = fileOf(handle);
    if (!file) return {DosStatus::failed(codes::InvalidHandle), 0};
    const auto position = static_cast<double>(file->position);
    const int length = static_cast<int>(into.size());
    // The first try needs no waiting; only a count of -1 leads to the load, which unwinds the
    // stack.
    int count = pageReadAtHand(file->number, position, into.data(), length);
    if (count < 0) {
        const DosStatus loaded = statusOf(pageLoadBytes(file->number, position, length));
        if (!loaded.succeeded()) return {loaded, 0};
        count = pageReadAtHand(file->number, position, into.data(), length);
        if (count < 0) return {storageFailure(), 0};
    }
    // Moves by what was copied, not by what was asked, so a short read leaves the position right
    // behind its last byte.
    file->position += static_cast<std::uint64_t>(count);
    return {DosStatus::ok(), static_cast<std::size_t>(count)};
}

DosResult<std::size_t> PageDriveC::write(FileHandle handle, std::string_view bytes) {
    OpenFile* file = fileOf(handle);
    if (!file) return {DosStatus::failed(codes::InvalidHandle), 0};
    // The page is not asked at all when there is nothing to store.
    if (bytes.empty()) return {DosStatus::ok(), 0};
    const int outcome =
        pageWriteFile(file->number, static_cast<double>(file->position), bytes.data(), static_cast<int>(bytes.size()));
    // The storage took none of it: the disk is full.
    if (outcome == kNoRoom) return {DosStatus::ok(), 0};
    if (outcome != kStored) return {statusOf(outcome), 0};
    // Reached only when the storage took all the bytes; after any other outcome the position
    // stays, so a repeated write goes to the same place.
    file->position += bytes.size();
    return {DosStatus::ok(), bytes.size()};
}

DosStatus PageDriveC::close(FileHandle handle) {
    const auto found = files_.find(handle);
    if (found == files_.end()) return DosStatus::failed(codes::InvalidHandle);
    pageCloseFile(found->second.number);
    files_.erase(found);
    return DosStatus::ok();
}

}  // namespace platform::web_host
