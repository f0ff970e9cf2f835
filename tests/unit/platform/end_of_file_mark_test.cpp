// The end-of-file mark rule on what was read of a file's end, a read cut
// short among them: only a file known to end with CR LF is appended at its end.
#include "platform/end_of_file_mark.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EndOfFileMark, WritePositionFromTheLastBytes) {
    const std::string lines(126, 'x');
    const std::string mark(1, platform::kEndOfFileMark);
    struct {
        int line;
        std::uint64_t fileSize;
        std::string lastBytes;
        std::uint64_t position;
    } cases[] = {
        {__LINE__, 0, "", 0},
        {__LINE__, 5, "ab\r\n\x1A", 4},
        {__LINE__, 6, "a\x1A\r\nb\n", 1},
        {__LINE__, 6, "a\x1A\r\nb\r", 1},
        {__LINE__, 5,
         "a\x1A"
         "b\r\n",
         5},
        // The window of a long file starts 128 bytes before its end.
        {__LINE__, 1000, mark + "\r" + lines, 872},
        {__LINE__, 1000, lines + mark + "\n", 998},
        {__LINE__, 1000, mark + lines + "\n", 872},
        {__LINE__, 1000, mark + lines.substr(1) + "\r\n", 1000},
        // A read cut short does not reach the end, whatever its last bytes.
        {__LINE__, 1000, "\x1A\r\n", 872},
        {__LINE__, 100, "ab\x1A\r\n", 2},
        {__LINE__, 100, "ab\r\n", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(platform::appendPosition(c.fileSize, c.lastBytes), c.position);
    }
}

}  // namespace
