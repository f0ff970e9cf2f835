// The control sequences the program sends, byte for byte: these are what the
// terminal is asked to do, so their bytes are the requirement.
#include "platform/linux/screen/escape_sequences.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace escape = platform::linux_host::escape;

TEST(EscapeSequences, TheSequencesThatTakeNumbers) {
    struct {
        int line;
        std::function<void(escape::ShortSequence&)> build;
        std::string expected;
    } cases[] = {
        // CUP leaves out a row and column of 1 where it may.
        {__LINE__, [](auto& out) { escape::cursorPosition(out, 1, 1); }, "\x1b[H"},
        {__LINE__, [](auto& out) { escape::cursorPosition(out, 24, 1); }, "\x1b[24H"},
        {__LINE__, [](auto& out) { escape::cursorPosition(out, 1, 10); }, "\x1b[1;10H"},
        {__LINE__, [](auto& out) { escape::cursorPosition(out, 3, 10); }, "\x1b[3;10H"},
        {__LINE__, [](auto& out) { escape::cursorPosition(out, 65535, 65535); }, "\x1b[65535;65535H"},
        // CUF and CUB leave out a count of 1.
        {__LINE__, [](auto& out) { escape::cursorColumns(out, 1); }, "\x1b[C"},
        {__LINE__, [](auto& out) { escape::cursorColumns(out, 79); }, "\x1b[79C"},
        {__LINE__, [](auto& out) { escape::cursorColumns(out, -1); }, "\x1b[D"},
        {__LINE__, [](auto& out) { escape::cursorColumns(out, -12); }, "\x1b[12D"},
        // DECSTBM: the whole screen without margins.
        {__LINE__, [](auto& out) { escape::scrollRegion(out, 1, 25, 25); }, "\x1b[r"},
        {__LINE__, [](auto& out) { escape::scrollRegion(out, 1, 24, 25); }, "\x1b[1;24r"},
        {__LINE__, [](auto& out) { escape::scrollRegion(out, 3, 7, 8); }, "\x1b[3;7r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        escape::ShortSequence sequence;
        c.build(sequence);
        EXPECT_EQ(sequence.view(), c.expected);
    }
}

TEST(EscapeSequences, ThePutBackStringEndsAnyCutSequenceAndKeepsTheCursorWhereItIs) {
    // CAN, DECSC, DECSTBM without margins, DECRC, SGR 0, DECTCEM on; the cursor's
    // style and colour follow where the program changed them (put_back_string.h).
    // (ESC 7 and ESC 8 written with the ESC in octal.)
    EXPECT_EQ(escape::kPutBack.view(), std::string_view("\x18\0337\033[r\0338\033[0m\033[?25h"));
}

}  // namespace
