// The printer listing and the results file on the in-memory platform: what
// reaches the printer and the file for a run, the runs that write nothing or
// only the separator, the one open and close per file line, and the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arrangement/printer_listing.h"
#include "arrangement/results_file.h"
#include "console/rounding.h"
#include "console/run_time_error.h"
#include "platform/linux/devices/linux_drive_c.h"
#include "support/memory_platform.h"
#include "support/swapped_device.h"
#include "support/temporary_directory.h"

namespace {

using console::colors::White;
using testing_support::MemoryDriveC;
using Call = MemoryDriveC::Call;

// This line closes each run in the results file, after the run's phrases, or stands alone when the
// count is 0 or less.
const std::string kSeparator = std::string(51, '-') + "\r\n";

// Sets up one simulated machine and runs the outputs against it, with expectations worked out in
// advance from copies of the random source. The order of the members matters: the console, the
// channels and the generator are built from members declared above them. The generator sees later
// changes to the variables, so a test can set the minimum or the phrases just before a run.
class DeviceOutputsTest : public ::testing::Test {
protected:
    testing_support::MemoryPlatform machine;  // the clock reads 13:45:30.25
    console::Console console{machine.platform};
    console::Channels channels{machine.platform};
    console::RandomSource random;
    arrangement::Variables variables;
    arrangement::ArrangementGenerator generator{variables, random, console::SeedClock{machine.clock}};

    void SetUp() override {
        for (int number = 1; number <= 10; ++number) variables.phrases[number - 1] = "phrase " + std::to_string(number);
        // With phrase 4 empty, a drawn line can also be a bare line end.
        variables.phrases[3] = "";
        // Green text left on the screen makes a missing clear or a missing change to white show up
        // in the expectations.
        console.setForeground(console::colors::LightGreen);
        for (int row = 1; row <= 24; ++row) console.writeLine("left over");
    }

    // Sets the minimum so that the next run draws the given count.
    void makeNextCount(int count) {
        // Repeats on a copy what the next run will do first, the reseed from the clock and one
        // draw, so the real source stays where it was. From the start state the first value is
        // about 0.956, which rounds to 10 after the multiplication, so a count of 2 needs the
        // minimum -8. Call it right before the run it is meant for, because each run moves the
        // source on.
        console::RandomSource replay = random;
        replay.reseed(console::clockSeconds(machine.clock));
        const int added = console::roundToInt16(static_cast<double>(replay.nextValue()) * 10.0);
        variables.minimumLines = static_cast<std::int16_t>(count - added);
    }

    // The phrases of the next run, drawn from a copy of the random source.
    std::vector<std::string> nextPhrases() {
        // Call this after makeNextCount and before the run, since it reads the current minimum and
        // the current state of the source. It draws the count and then the phrases with no colours
        // between them, the order in which the file and printer outputs use up values. A count of
        // 0 or less gives an empty list.
        console::RandomSource replay = random;
        arrangement::ArrangementGenerator replayGenerator{variables, replay, console::SeedClock{machine.clock}};
        replayGenerator.beginRun();
        const int count = replayGenerator.drawLineCount();
        std::vector<std::string> phrases;
        for (int line = 1; line <= count; ++line) phrases.push_back(replayGenerator.drawPhrase());
        return phrases;
    }

    static std::string asLines(const std::vector<std::string>& phrases) {
        std::string bytes;
        for (const std::string& phrase : phrases) bytes += phrase + "\r\n";
        return bytes;
    }

    // The key is the upper-case name, although the message on the screen shows the name in lower
    // case.
    std::string& resultsFile() { return machine.driveC.files["C:\\RESULTS.TXT"]; }

    // Gives 0 when the output ends without a run-time error; other exceptions pass through to the
    // test.
    int errorOf(void (*output)(arrangement::ArrangementGenerator&, console::Console&, console::Channels&)) {
        try {
            output(generator, console, channels);
        } catch (const console::RunTimeErrorRaised& raised) {
            return raised.error.number;
        }
        return 0;
    }

    void expectBlankScreenFrom(int firstRow) {
        for (int row = firstRow; row <= 25; ++row) EXPECT_EQ(machine.row(row), "") << "row " << row;
    }
};

TEST_F(DeviceOutputsTest, TwoRunsWithTheCounts2And1LeaveFiveLines) {
    makeNextCount(2);
    const std::vector<std::string> first = nextPhrases();
    ASSERT_EQ(first.size(), 2u);
    arrangement::runResultsFile(generator, console, channels);
    // The minimum is worked out again because the first run has moved the random source. The file
    // then holds 2 + 1 lines from the first run and 1 + 1 from the second.
    makeNextCount(1);
    const std::vector<std::string> second = nextPhrases();
    ASSERT_EQ(second.size(), 1u);
    arrangement::runResultsFile(generator, console, channels);
    EXPECT_EQ(resultsFile(), asLines(first) + kSeparator + asLines(second) + kSeparator);
    EXPECT_FALSE(machine.driveC.files.contains("C:\\results.txt"));
}

TEST_F(DeviceOutputsTest, PhrasesTypedWithAnEndOfFileMarkStayWholeRunAfterRun) {
    // The literal is split because B is a hexadecimal digit: joined up, the escape would run on
    // into the letters after 1A.
    const std::string phrase =
        "AAAA\x1A"
        "BBBB";
    variables.phrases.fill(phrase);
    for (int count : {2, 1}) {
        makeNextCount(count);
        arrangement::runResultsFile(generator, console, channels);
    }
    const std::string line = phrase + "\r\n";
    // The mark inside earlier lines neither cuts them short nor stops later lines from being added
    // behind them.
    EXPECT_EQ(resultsFile(), line + line + kSeparator + line + kSeparator);
}

TEST_F(DeviceOutputsTest, EveryFileLineHasAnOpenAndACloseOfItsOwn) {
    makeNextCount(3);
    resultsFile() = "earlier run\r\n";
    arrangement::runResultsFile(generator, console, channels);
    // Four of each call: three phrases and the separator.
    EXPECT_EQ(machine.driveC.count(Call::TestDrive), 4);
    EXPECT_EQ(machine.driveC.count(Call::OpenReadWrite), 4);
    EXPECT_EQ(machine.driveC.count(Call::Write), 4);
    EXPECT_EQ(machine.driveC.count(Call::Close), 4);
    EXPECT_EQ(machine.driveC.openHandles(), 0u);
    EXPECT_EQ(channels.openFileCount(), 0u);
}

TEST_F(DeviceOutputsTest, ResultsMessageStandsInWhiteOnTheClearedScreen) {
    for (int count : {3, 0, -5}) {
        SCOPED_TRACE(count);
        // Without this the file would still hold the previous count's lines, and the comparison
        // with the separator alone would fail.
        machine.driveC.files.clear();
        makeNextCount(count);
        arrangement::runResultsFile(generator, console, channels);
        // A count of 0 or less writes the separator alone.
        EXPECT_TRUE(resultsFile().ends_with(kSeparator));
        if (count <= 0) {
            EXPECT_EQ(resultsFile(), kSeparator);
        }
        const std::string message = "results written to file c:\\results.txt";
        EXPECT_EQ(machine.row(1), message);
        for (int column = 1; column <= static_cast<int>(message.size()); ++column)
            EXPECT_EQ(machine.attributeAt(1, column), White);
        // The message's own line end moves the cursor to row 2.
        EXPECT_EQ(console.cursorRow(), 2);
        EXPECT_EQ(console.foreground(), White);
        expectBlankScreenFrom(2);
    }
}

TEST_F(DeviceOutputsTest, OverflowLeavesTheFileAsItWasWithoutOpeningIt) {
    resultsFile() = "untouched\x1A";
    // The first draw adds 10, and 32767 + 10 is beyond the 16-bit range. The error comes before
    // the drive is even tested, but after the screen has been cleared, so the text from SetUp is
    // gone.
    variables.minimumLines = 32767;
    EXPECT_EQ(errorOf(arrangement::runResultsFile), console::errors::Overflow);
    EXPECT_EQ(resultsFile(), "untouched\x1A");
    EXPECT_EQ(machine.driveC.count(Call::TestDrive), 0);
    expectBlankScreenFrom(1);
}

TEST_F(DeviceOutputsTest, FailingLineEndsTheRunWithTheClosedLinesKeptAndNoSeparator) {
    makeNextCount(4);
    const std::vector<std::string> phrases = nextPhrases();
    resultsFile() = "";
    // The third line's open fails.
    for (int i = 0; i < 2; ++i) machine.driveC.failNext(Call::OpenReadWrite, platform::DosStatus::ok());
    // Prepared answers are used up in order: the two good ones let the first two lines through,
    // and this one meets the third.
    machine.driveC.failNext(Call::OpenReadWrite, platform::DosStatus::failed(platform::dos_errors::NoHandleLeft));
    EXPECT_EQ(errorOf(arrangement::runResultsFile), console::errors::TooManyFiles);
    EXPECT_EQ(resultsFile(), asLines({phrases[0], phrases[1]}));
    EXPECT_EQ(machine.driveC.openHandles(), 0u);
    // The message is missing too, as it appears only once the whole run has been written.
    expectBlankScreenFrom(1);
}

TEST_F(DeviceOutputsTest, ReadOnlyResultsFileFailsBeforeAnythingIsWritten) {
    makeNextCount(2);
    resultsFile() = "kept\r\n";
    machine.driveC.failNext(Call::OpenReadWrite, platform::DosStatus::failed(platform::dos_errors::AccessDenied));
    // The write-only open is refused as well, so that neither mode lets the run through.
    machine.driveC.failNext(Call::OpenWriteOnly, platform::DosStatus::failed(platform::dos_errors::AccessDenied));
    EXPECT_EQ(errorOf(arrangement::runResultsFile), console::errors::PathFileAccessError);
    EXPECT_EQ(resultsFile(), "kept\r\n");
    expectBlankScreenFrom(1);
}

TEST_F(DeviceOutputsTest, TwoRunsOnTheLinuxDriveLeaveFiveLines) {
    // Declared before the drive and the channels, so it is destroyed after them and the directory
    // is removed last.
    testing_support::TemporaryDirectory directory;
    platform::linux_host::LinuxDriveC drive{{directory.path().string(), false}};
    platform::Platform host = testing_support::withDevice(machine.platform, drive);
    console::Channels linuxChannels{host};
    std::string expected;
    for (int count : {2, 1}) {
        makeNextCount(count);
        expected += asLines(nextPhrases()) + kSeparator;
        arrangement::runResultsFile(generator, console, linuxChannels);
    }
    // On the Linux drive the file has a lower-case name, unlike the key in the in-memory drive.
    EXPECT_EQ(testing_support::readFile(directory.file("results.txt")), expected);
}

TEST_F(DeviceOutputsTest, PrinterListingPrintsEachPhraseAndShowsOnlyAClearedScreen) {
    // Longer than the printer's 80 columns: if this phrase is drawn, it is expected as 80
    // characters, a line end, the other 20 and another line end.
    variables.phrases[0] = std::string(100, 'L');
    makeNextCount(5);
    const std::vector<std::string> phrases = nextPhrases();
    arrangement::runPrinterListing(generator, console, channels);
    std::string expected;
    for (const std::string& phrase : phrases)
        expected += phrase.size() > 80 ? phrase.substr(0, 80) + "\r\n" + phrase.substr(80) + "\r\n" : phrase + "\r\n";
    EXPECT_EQ(machine.printer.printed, expected);
    expectBlankScreenFrom(1);
    EXPECT_EQ(console.cursorRow(), 1);
    EXPECT_EQ(console.cursorColumn(), 1);
    // A second listing goes on the same channel; the printer is closed at the end only.
    makeNextCount(1);
    const std::vector<std::string> more = nextPhrases();
    arrangement::runPrinterListing(generator, console, channels);
    EXPECT_EQ(machine.printer.printed, expected + more[0] + "\r\n");
    EXPECT_EQ(machine.printer.opens, 1);
    EXPECT_EQ(machine.printer.closes, 0);
}

TEST_F(DeviceOutputsTest, PrinterIsNotEvenOpenedForACountOf0OrLessOrAnOverflow) {
    // Any open would now fail, so a run that ends with 0 or with Overflow shows that the printer
    // was not tried.
    machine.printer.openAnswer = platform::DosStatus::failed(platform::dos_errors::FileNotFound);
    variables.minimumLines = 32767;  // from the start state the count's draw adds 10
    EXPECT_EQ(errorOf(arrangement::runPrinterListing), console::errors::Overflow);
    // The lowest count needs a minimum of -32010 at the least, which still fits in 16 bits.
    for (int count : {0, -1, -32000}) {
        SCOPED_TRACE(count);
        makeNextCount(count);
        EXPECT_EQ(errorOf(arrangement::runPrinterListing), 0);
    }
    EXPECT_EQ(machine.printer.opens, 0);
    expectBlankScreenFrom(1);
    // With a line, the missing printer shows.
    makeNextCount(1);
    EXPECT_EQ(errorOf(arrangement::runPrinterListing), console::errors::DeviceUnavailable);
}

}  // namespace
