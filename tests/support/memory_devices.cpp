/*
 * The drive keeps file contents in a map by path and open files in a second map by handle, each
 * with its own position. Each drive call first asks the script, which logs it and may answer with
 * a failure before the files are touched. The printer is simpler: it counts its calls and gives
 * the fixed answers a test has set.
 */
#include "support/memory_devices.h"

#include <algorithm>

namespace testing_support {

using platform::DosResult;
using platform::DosStatus;
using platform::FileHandle;
namespace codes = platform::dos_errors;

// Logs the call, then uses up one queued status. A queued success takes its turn but lets the real
// operation run, so queuing ok and then a failure for Write makes the first write work and the
// second fail.
std::optional<DosStatus> MemoryDriveC::scriptedAnswer(Call call) {
    calls.push_back(call);
    auto& queue = scripted[call];
    if (queue.empty()) return std::nullopt;
    const DosStatus status = queue.front();
    queue.pop_front();
    if (status.succeeded()) return std::nullopt;
    return status;
}

int MemoryDriveC::count(Call call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

// Numbers only go up from 5, so a closed handle is not given out again and stays invalid.
DosResult<FileHandle> MemoryDriveC::handOut(std::string path) {
    const FileHandle handle = nextHandle_++;
    handles_[handle] = OpenFile{std::move(path), 0};
    return {DosStatus::ok(), handle};
}

DosStatus MemoryDriveC::testDrive(char driveLetter) {
    if (auto failure = scriptedAnswer(Call::TestDrive)) return *failure;
    return driveExists && driveLetter == 'C' ? DosStatus::ok() : DosStatus::failed(codes::InvalidDrive);
}

DosResult<FileHandle> MemoryDriveC::open(std::string_view dosPath, platform::FileAccess access) {
    if (auto failure =
            scriptedAnswer(access == platform::FileAccess::ReadWrite ? Call::OpenReadWrite : Call::OpenWriteOnly))
        return {*failure, 0};
    // The path is the map key as it stands, so a different case or spelling is another file.
    if (!files.contains(std::string(dosPath))) return {DosStatus::failed(codes::FileNotFound), 0};
    return handOut(std::string(dosPath));
}

DosResult<FileHandle> MemoryDriveC::create(std::string_view dosPath) {
    if (auto failure = scriptedAnswer(Call::Create)) return {*failure, 0};
    // A file that already exists keeps its contents; the new handle starts at position 0.
    files.try_emplace(std::string(dosPath));
    return handOut(std::string(dosPath));
}

DosResult<std::uint64_t> MemoryDriveC::seek(FileHandle handle, platform::SeekOrigin origin, std::int64_t offset) {
    if (auto failure = scriptedAnswer(Call::Seek)) return {*failure, 0};
    auto open = handles_.find(handle);
    if (open == handles_.end()) return {DosStatus::failed(codes::InvalidHandle), 0};
    const auto size = static_cast<std::int64_t>(files[open->second.path].size());
    const std::int64_t base = origin == platform::SeekOrigin::Start ? 0
                              : origin == platform::SeekOrigin::Current
                                  ? static_cast<std::int64_t>(open->second.position)
                                  : size;
    // A position before the start becomes 0, and one past the end is allowed. In a file of 10
    // bytes, End with -4 gives 6 and End with -20 gives 0.
    open->second.position = static_cast<std::uint64_t>(std::max<std::int64_t>(0, base + offset));
    return {DosStatus::ok(), open->second.position};
}

DosResult<std::size_t> MemoryDriveC::read(FileHandle handle, std::span<char> into) {
    if (auto failure = scriptedAnswer(Call::Read)) return {*failure, 0};
    auto open = handles_.find(handle);
    if (open == handles_.end()) return {DosStatus::failed(codes::InvalidHandle), 0};
    const std::string& contents = files[open->second.path];
    // Clamping makes a read at or past the end succeed with 0 bytes. With 10 bytes, position 8 and
    // room for 5, it reads 2 and moves to 10.
    const std::size_t from = std::min<std::size_t>(open->second.position, contents.size());
    const std::size_t count = std::min(into.size(), contents.size() - from);
    std::copy_n(contents.begin() + static_cast<std::ptrdiff_t>(from), count, into.begin());
    open->second.position += count;
    return {DosStatus::ok(), count};
}

DosResult<std::size_t> MemoryDriveC::write(FileHandle handle, std::string_view bytes) {
    if (auto failure = scriptedAnswer(Call::Write)) return {*failure, 0};
    auto open = handles_.find(handle);
    if (open == handles_.end()) return {DosStatus::failed(codes::InvalidHandle), 0};
    std::size_t count = bytes.size();
    // A full disk shows as a success with a short count: with 3 bytes left, a write of 5 stores 3
    // and leaves 0. Overwritten bytes use up room too.
    if (bytesLeft) {
        count = std::min(count, *bytesLeft);
        *bytesLeft -= count;
    }
    std::string& contents = files[open->second.path];
    const auto at = static_cast<std::size_t>(open->second.position);
    // A gap left by seeking past the end is filled with zero bytes.
    if (contents.size() < at) contents.resize(at);
    // Overwrites what lies under the position and appends the rest: 5 bytes at 8 in a file of 10
    // replace 2 and grow it to 13.
    contents.replace(at, std::min(count, contents.size() - at), bytes.substr(0, count));
    open->second.position += count;
    return {DosStatus::ok(), count};
}

DosStatus MemoryDriveC::close(FileHandle handle) {
    // The handle is released before the script is asked, so a close that fails by script still
    // frees it.
    const bool known = handles_.erase(handle) == 1;
    if (auto failure = scriptedAnswer(Call::Close)) return *failure;
    return known ? DosStatus::ok() : DosStatus::failed(codes::InvalidHandle);
}

DosStatus MemoryPrinterPort::open() {
    ++opens;
    isOpen = openAnswer.succeeded();
    return openAnswer;
}

DosStatus MemoryPrinterPort::write(std::string_view bytes) {
    // Sizes are recorded before the checks, so refused writes are listed too.
    writeSizes.push_back(bytes.size());
    if (!isOpen) return DosStatus::failed(platform::dos_errors::InvalidHandle);
    if (writeAnswer) return *writeAnswer;
    printed.append(bytes);
    return DosStatus::ok();
}

std::optional<std::string> MemoryPrinterPort::close() {
    ++closes;
    isOpen = false;
    return closeMessage;
}

}  // namespace testing_support
