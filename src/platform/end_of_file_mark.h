// The end-of-file mark rule of a text file appended to, the same on every
// machine: where the next line goes. DOS text files could end in a mark,
// 1Ah, which programs that append write over; so the first 1Ah within the
// file's last 128 bytes is the write position. A file that ends with a line
// end (CR LF) has no mark to honour, though: a 1Ah in it belongs to a line
// written whole (one typed in a phrase), and the next line goes at the end,
// so that it never cuts that line. A file that ends in a mark, or in bytes
// after one that are not a whole line, is appended at the mark.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr char kEndOfFileMark = 0x1A;

// The mark is looked for in this many bytes at the end of the file.
inline constexpr std::uint64_t kEndOfFileMarkWindow = 128;

// Where the bytes to look at begin in a file of fileSize bytes.
constexpr std::uint64_t endOfFileMarkWindowStart(std::uint64_t fileSize) {
    return fileSize > kEndOfFileMarkWindow ? fileSize - kEndOfFileMarkWindow : 0;
}

// The write position of a line appended to a file of fileSize bytes, given
// lastBytes, what was read from endOfFileMarkWindowStart(fileSize) on (a read
// cut short gives fewer; then the file's end is not known to be a line end).
std::uint64_t appendPosition(std::uint64_t fileSize, std::string_view lastBytes);

}  // namespace platform
