// Where an appended line goes, on the in-memory drive and on the Linux drive
// C in a temporary directory: at the end of a file that ends with CR LF;
// otherwise at the first end-of-file mark within the last 128 bytes of the
// file, or at its end; the file is never shortened.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "console/channels.h"
#include "platform/linux/devices/linux_drive_c.h"
#include "support/memory_platform.h"
#include "support/swapped_device.h"
#include "support/temporary_directory.h"

namespace {

using testing_support::MemoryPlatform;

enum class Drive { Memory, Linux };

class AppendRuleTest : public ::testing::TestWithParam<Drive> {
protected:
    MemoryPlatform machine;
    testing_support::TemporaryDirectory directory;
    platform::linux_host::LinuxDriveC linuxDrive{
        platform::linux_host::DriveCDirectory{directory.path().string(), false}};
    platform::Platform host = testing_support::withDevice(
        machine.platform, GetParam() == Drive::Memory ? static_cast<platform::DriveC&>(machine.driveC) : linuxDrive);

    void setFile(const std::optional<std::string>& contents) {
        machine.driveC.files.clear();
        std::filesystem::remove(directory.file("results.txt"));
        if (!contents) return;
        if (GetParam() == Drive::Memory)
            machine.driveC.files["C:\\RESULTS.TXT"] = *contents;
        else
            testing_support::writeFile(directory.file("results.txt"), *contents);
    }

    std::string file() {
        return GetParam() == Drive::Memory ? machine.driveC.files["C:\\RESULTS.TXT"]
                                           : testing_support::readFile(directory.file("results.txt"));
    }

    void appendLine(std::string_view text) {
        console::Channels channels{host};
        console::FileChannel& channel = channels.openForAppend("c:\\results.txt");
        channels.fileWriteLine(channel, text);
        channels.closeFile(channel);
    }
};

TEST_P(AppendRuleTest, OneLineOnEachStartingFile) {
    const std::string x127(127, 'x');
    struct {
        int line;
        std::optional<std::string> before;  // nothing: no file
        std::string text;
        std::string after;
    } cases[] = {
        {__LINE__, std::nullopt, "new", "new\r\n"},
        {__LINE__, "", "first", "first\r\n"},
        {__LINE__, "", "", "\r\n"},
        {__LINE__, "old\r\n", "more", "old\r\nmore\r\n"},
        // A single end-of-file mark is replaced: the file grows by the text less one byte.
        {__LINE__, "old\r\n\x1A", "more", "old\r\nmore\r\n"},
        {__LINE__, "\x1A", "more", "more\r\n"},
        // A mark followed by other bytes: overwritten for the new text's length, the rest stays.
        {__LINE__,
         "ab\x1A"
         "0123456789",
         "xy",
         "abxy\r\n"
         "3456789"},
        // The first of several marks.
        {__LINE__,
         "a\x1A"
         "b\x1A"
         "c",
         "z", "az\r\nc"},
        // A mark just before the last 128 bytes is not looked at ...
        {__LINE__, "\x1A" + x127 + "x", "end", "\x1A" + x127 + "xend\r\n"},
        // ... and one that is the first of them is.
        {__LINE__, "ab\x1A" + x127, "end", "abend\r\n" + x127.substr(4)},
        // A text holding a mark is written as it is.
        {__LINE__, "", "p\x1Aq", "p\x1Aq\r\n"},
        // A file that ends with a line end has no mark to honour: a mark in
        // its last line, in an earlier one, or a line of its own after it.
        {__LINE__, "p\x1Aq\r\n", "next", "p\x1Aq\r\nnext\r\n"},
        {__LINE__, "\x1A\r\n", "next", "\x1A\r\nnext\r\n"},
        {__LINE__, "a\x1A\r\nb\r\n", "c", "a\x1A\r\nb\r\nc\r\n"},
        {__LINE__, "old\r\n\x1A\r\n", "more", "old\r\n\x1A\r\nmore\r\n"},
        // Bytes after the mark that end in a lone CR or LF are no whole line.
        {__LINE__, "a\x1A\r", "z", "az\r\n"},
        {__LINE__, "a\x1A\n", "z", "az\r\n"},
        {__LINE__, "a\x1A\n\r", "z", "az\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        setFile(c.before);
        appendLine(c.text);
        EXPECT_EQ(file(), c.after);
    }
}

TEST_P(AppendRuleTest, PhraseHoldingAMarkIsKeptWholeByTheLinesAfterIt) {
    setFile(std::nullopt);
    appendLine(
        "ab\x1A"
        "cdefgh");
    appendLine("Z");
    appendLine("\x1A");
    appendLine(std::string(51, '-'));
    EXPECT_EQ(file(),
              "ab\x1A"
              "cdefgh\r\nZ\r\n\x1A\r\n" +
                  std::string(51, '-') + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Drives, AppendRuleTest, ::testing::Values(Drive::Memory, Drive::Linux),
                         [](const auto& info) { return info.param == Drive::Memory ? "Memory" : "Linux"; });

}  // namespace
