// Where an appended line goes, on the in-memory drive and on the Linux drive
// C in a temporary directory, by the cases every drive is tested with
// (append_rule_cases.h), and a phrase holding a mark kept whole by the lines
// after it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "console/channels.h"
#include "platform/linux/devices/linux_drive_c.h"
#include "support/memory_platform.h"
#include "support/swapped_device.h"
#include "support/temporary_directory.h"
#include "unit/console/append_rule_cases.h"

namespace {

using testing_support::MemoryPlatform;

// The parameter picks the drive under test. Both devices are built for every test, but the console
// reaches only the one that host is given.
enum class Drive { Memory, Linux };

class AppendRuleTest : public ::testing::TestWithParam<Drive> {
protected:
    MemoryPlatform machine;
    testing_support::TemporaryDirectory directory;
    // Declared after the directory because its initializer reads that path; members are built in
    // declaration order.
    platform::linux_host::LinuxDriveC linuxDrive{
        platform::linux_host::DriveCDirectory{directory.path().string(), false}};
    // The two drives are sibling types, so one arm of the conditional is cast to their common
    // base; the result is then a reference to the chosen drive.
    platform::Platform host = testing_support::withDevice(
        machine.platform, GetParam() == Drive::Memory ? static_cast<platform::DriveC&>(machine.driveC) : linuxDrive);

    // Clears the file on both drives first, so nothing from an earlier call survives and an absent
    // value really means no file. The in-memory drive keeps the DOS name, the Linux directory a
    // lower-case one.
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

    // New channels for each line make every append open the file afresh, so the place to write is
    // decided again each time. The close writes out what is still buffered.
    void appendLine(std::string_view text) {
        console::Channels channels{host};
        console::FileChannel& channel = channels.openForAppend("c:\\results.txt");
        channels.fileWriteLine(channel, text);
        channels.closeFile(channel);
    }
};

TEST_P(AppendRuleTest, OneLineOnEachStartingFile) {
    for (const auto& c : testing_support::appendRuleCases()) {
        SCOPED_TRACE(c.line);
        setFile(c.before);
        appendLine(c.text);
        EXPECT_EQ(file(), c.after);
    }
}

TEST_P(AppendRuleTest, PhraseHoldingAMarkIsKeptWholeByTheLinesAfterIt) {
    setFile(std::nullopt);
    // The literal is split after the mark because c, d, e and f are hex digits and would be read
    // as part of the escape.
    appendLine(
        "ab\x1A"
        "cdefgh");
    appendLine("Z");
    appendLine("\x1A");
    // Before this line the file holds 11 + 3 + 3 = 17 bytes, so both marks lie well within the
    // last 128. Only the closing CR LF keeps the dashes from overwriting the text from the first
    // mark on.
    appendLine(std::string(51, '-'));
    EXPECT_EQ(file(),
              "ab\x1A"
              "cdefgh\r\nZ\r\n\x1A\r\n" +
                  std::string(51, '-') + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Drives, AppendRuleTest, ::testing::Values(Drive::Memory, Drive::Linux),
                         [](const auto& info) { return info.param == Drive::Memory ? "Memory" : "Linux"; });

}  // namespace
