// The append rule on arbitrary starting files and lines: the file is never
// shortened, the bytes before the write position are unchanged, and the new
// line stands at the end of a file that ends with CR LF, otherwise at the
// first 1Ah of the last 128 bytes, or at the end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/file_channel.h"
#include "platform/dos.h"
#include "support/memory_devices.h"

namespace {

constexpr const char* kPath = "C:\\RESULTS.TXT";

// Where the next line goes: the end of a file that ends with CR LF, else the
// first 1Ah among the last 128 bytes, otherwise the end.
std::size_t appendPoint(const std::string& file) {
    if (file.ends_with("\r\n")) return file.size();
    const std::size_t from = file.size() > 128 ? file.size() - 128 : 0;
    const std::size_t mark = file.find('\x1A', from);
    return mark == std::string::npos ? file.size() : mark;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first byte splits the input into the starting file and one line.
    const std::size_t split = std::min<std::size_t>(data[0] * 8, size - 1);
    const std::string start(reinterpret_cast<const char*>(data + 1), split);
    const std::string line(reinterpret_cast<const char*>(data + 1 + split), size - 1 - split);

    testing_support::MemoryDriveC drive;
    platform::CurrentDos dos;
    if (data[0] != 0xFF) drive.files[kPath] = start;  // 0xFF: no file yet
    const std::string before = drive.files.count(kPath) ? drive.files[kPath] : std::string();

    console::FileChannelIo io(drive, dos);
    console::FileChannel channel;
    io.openForAppend(channel, "c:\\results.txt");
    io.fileWriteLine(channel, line);
    io.closeFile(channel);

    const std::string& after = drive.files[kPath];
    const std::size_t at = appendPoint(before);
    const std::string written = line + "\r\n";
    if (after.size() < before.size()) std::abort();
    if (after.compare(0, at, before, 0, at) != 0) std::abort();
    if (after.compare(at, written.size(), written) != 0) std::abort();
    if (after.size() != std::max(before.size(), at + written.size())) std::abort();
    if (after.size() > at + written.size() &&
        after.compare(at + written.size(), std::string::npos, before, at + written.size(), std::string::npos) != 0)
        std::abort();
    if (drive.openHandles() != 0) std::abort();
    return 0;
}
