// The file channel on the in-memory drive: the buffer, and DOS's decision
// list that turns failed calls into run-time errors.
#include "console/file_channel.h"

#include <gtest/gtest.h>

#include "console/channels.h"
#include "console/run_time_error.h"
#include "support/memory_platform.h"

namespace {

using platform::CriticalError;
using platform::DosStatus;
using testing_support::MemoryDriveC;
using testing_support::MemoryPlatform;
using Call = MemoryDriveC::Call;
namespace codes = platform::dos_errors;
namespace critical = platform::critical_codes;

// The tests open this file by its lower-case name, so finding it under this key depends on the
// channel having upper-cased the path.
constexpr const char* kResults = "C:\\RESULTS.TXT";

class FileChannelTest : public ::testing::Test {
protected:
    MemoryPlatform machine;
    // A short name for the drive inside the machine, not a second drive: what a test scripts here
    // is what the channels meet.
    MemoryDriveC& drive = machine.driveC;
    // One set of channels serves the whole test, so a file left open by one append would still be
    // counted at the next. It comes after the machine because it is built on the machine's
    // platform.
    console::Channels channels{machine.platform};

    // One line as the results file writes it: open, write, close.
    void appendLine(std::string_view text) {
        console::FileChannel& file = channels.openForAppend("c:\\results.txt");
        channels.fileWriteLine(file, text);
        channels.closeFile(file);
    }

    // The run-time error that appending one line raises; 0 for none.
    int errorOfAppending(std::string_view text = "line") {
        // The error may come from the open, the write or the close. Nothing is closed here after
        // it, so the tests that then find no open handle show that the channels closed the file
        // themselves. Another kind of exception is not caught and fails the test.
        try {
            appendLine(text);
        } catch (const console::RunTimeErrorRaised& raised) {
            return raised.error.number;
        }
        return 0;
    }
};

TEST_F(FileChannelTest, PathIsUpperCasedAndTheDriveTestedFirst) {
    appendLine("x");
    // The count looks the name up without adding it, and the assertion ends the test here if the
    // name was stored differently.
    ASSERT_EQ(drive.files.count(kResults), 1u);
    EXPECT_EQ(drive.calls.front(), Call::TestDrive);
}

TEST_F(FileChannelTest, TextLongerThanTheBufferIsHandedOverIn512ByteBlocks) {
    // With the line end there are 1102 bytes to write: two blocks of 512 and 78 left over.
    const std::string text(1100, 'p');
    console::FileChannel& file = channels.openForAppend("c:\\results.txt");
    channels.fileWriteLine(file, text);
    // Both full blocks go out during the write itself. The remaining 76 letters and the CR LF stay
    // in the buffer until the close makes the third write.
    EXPECT_EQ(drive.count(Call::Write), 2);
    EXPECT_EQ(drive.files[kResults].size(), 1024u);
    channels.closeFile(file);
    EXPECT_EQ(drive.count(Call::Write), 3);
    EXPECT_EQ(drive.files[kResults], text + "\r\n");
}

TEST_F(FileChannelTest, NothingIsWrittenOrAddedAtTheCloseOfAnEmptyBuffer) {
    // The contents have no line end on purpose: a close that completed the last line, or added an
    // end-of-file mark, would show.
    drive.files[kResults] = "keep";
    console::FileChannel& file = channels.openForAppend("c:\\results.txt");
    channels.closeFile(file);
    EXPECT_EQ(drive.count(Call::Write), 0);
    EXPECT_EQ(drive.files[kResults], "keep");
    EXPECT_EQ(channels.openFileCount(), 0u);
}

// Each case scripts the drive calls that fail while one line is appended and names the expected
// run-time error. An extended code beside AccessDenied, such as a sharing or lock violation, can
// change the answer, and so can the DOS version: a refused Create gives PathFileAccessError under
// version 5 but TooManyFiles under version 2.
TEST_F(FileChannelTest, DecisionListForFailedCalls) {
    const DosStatus accessDenied = DosStatus::failed(codes::AccessDenied);
    const DosStatus sharing = DosStatus::failed(codes::AccessDenied, codes::SharingViolation);
    const DosStatus lock = DosStatus::failed(codes::AccessDenied, codes::LockViolation);
    const auto criticalDisk = [](std::uint8_t code) { return DosStatus::criticalError(CriticalError{true, code}); };
    struct {
        int line;
        bool fileExists;
        std::vector<std::pair<Call, DosStatus>> failures;
        int dosMajor;
        int error;
    } cases[] = {
        {__LINE__,
         true,
         {{Call::TestDrive, DosStatus::failed(codes::InvalidDrive)}},
         5,
         console::errors::DeviceUnavailable},
        {__LINE__, true, {{Call::TestDrive, criticalDisk(critical::NotReady)}}, 5, console::errors::DiskNotReady},
        {__LINE__,
         true,
         {{Call::OpenReadWrite, DosStatus::failed(codes::PathNotFound)}},
         5,
         console::errors::PathNotFound},
        {__LINE__,
         true,
         {{Call::OpenReadWrite, DosStatus::failed(codes::NoHandleLeft)}},
         5,
         console::errors::TooManyFiles},
        {__LINE__,
         true,
         {{Call::OpenReadWrite, DosStatus::failed(codes::InvalidDrive)}},
         5,
         console::errors::PathFileAccessError},
        // Read-only or a directory: refused write-only too.
        {__LINE__,
         true,
         {{Call::OpenReadWrite, accessDenied}, {Call::OpenWriteOnly, accessDenied}},
         5,
         console::errors::PathFileAccessError},
        // Opens write-only: appending needs read access.
        {__LINE__, true, {{Call::OpenReadWrite, accessDenied}}, 5, console::errors::PathFileAccessError},
        // Held by another program.
        {__LINE__,
         true,
         {{Call::OpenReadWrite, sharing}, {Call::OpenWriteOnly, sharing}},
         5,
         console::errors::PermissionDenied},
        {__LINE__,
         true,
         {{Call::OpenReadWrite, lock}, {Call::OpenWriteOnly, lock}},
         5,
         console::errors::PermissionDenied},
        // DOS 2 knows no sharing violations.
        {__LINE__,
         true,
         {{Call::OpenReadWrite, sharing}, {Call::OpenWriteOnly, sharing}},
         2,
         console::errors::PathFileAccessError},
        // The write-only probe fails otherwise: decided by the same list.
        {__LINE__,
         true,
         {{Call::OpenReadWrite, accessDenied}, {Call::OpenWriteOnly, DosStatus::failed(codes::NoHandleLeft)}},
         5,
         console::errors::TooManyFiles},
        {__LINE__,
         true,
         {{Call::OpenReadWrite, criticalDisk(critical::WriteProtected)}},
         5,
         console::errors::PermissionDenied},
        {__LINE__,
         true,
         {{Call::OpenReadWrite, criticalDisk(critical::GeneralFailure)}},
         5,
         console::errors::DeviceIoError},
        {__LINE__,
         true,
         {{Call::OpenReadWrite, criticalDisk(critical::UnknownMedia)}},
         5,
         console::errors::DiskMediaError},
        // A missing file that cannot be created.
        {__LINE__,
         false,
         {{Call::Create, DosStatus::failed(codes::AccessDenied, codes::DirectoryFull)}},
         5,
         console::errors::TooManyFiles},
        {__LINE__, false, {{Call::Create, accessDenied}}, 5, console::errors::PathFileAccessError},
        {__LINE__, false, {{Call::Create, accessDenied}}, 2, console::errors::TooManyFiles},
        {__LINE__,
         false,
         {{Call::Create, DosStatus::failed(codes::PathNotFound)}},
         5,
         console::errors::PathFileAccessError},
        {__LINE__,
         false,
         {{Call::Create, criticalDisk(critical::WriteProtected)}},
         5,
         console::errors::PermissionDenied},
        // Created but not found again, or refused, when opened again.
        {__LINE__,
         false,
         {{Call::OpenReadWrite, DosStatus::ok()}, {Call::OpenReadWrite, DosStatus::failed(codes::FileNotFound)}},
         5,
         console::errors::FileNotFound},
        {__LINE__,
         false,
         {{Call::OpenReadWrite, DosStatus::ok()}, {Call::OpenReadWrite, DosStatus::failed(codes::NoHandleLeft)}},
         5,
         console::errors::PathFileAccessError},
        {__LINE__,
         false,
         {{Call::OpenReadWrite, DosStatus::ok()}, {Call::OpenReadWrite, sharing}, {Call::OpenWriteOnly, sharing}},
         5,
         console::errors::PermissionDenied},
        // Failures on the open file.
        {__LINE__,
         true,
         {{Call::Seek, DosStatus::failed(codes::InvalidHandle)}},
         5,
         console::errors::PathFileAccessError},
        {__LINE__, true, {{Call::Read, criticalDisk(critical::GeneralFailure)}}, 5, console::errors::DeviceIoError},
        {__LINE__, true, {{Call::Write, accessDenied}}, 5, console::errors::PathFileAccessError},
        {__LINE__, true, {{Call::Write, lock}}, 5, console::errors::PermissionDenied},
        {__LINE__, true, {{Call::Write, criticalDisk(critical::WriteProtected)}}, 5, console::errors::PermissionDenied},
        {__LINE__, true, {{Call::Write, criticalDisk(critical::NotReady)}}, 5, console::errors::DiskNotReady},
        {__LINE__,
         true,
         {{Call::Close, DosStatus::failed(codes::InvalidHandle)}},
         5,
         console::errors::PathFileAccessError},
        {__LINE__, true, {{Call::Close, criticalDisk(critical::GeneralFailure)}}, 5, console::errors::DeviceIoError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Drive and channels are shared by all cases, so files and failures still waiting from the
        // last case are dropped before the next is set up.
        drive.files.clear();
        drive.scripted.clear();
        if (c.fileExists) drive.files[kResults] = "kept\r\n";
        machine.dos.dosVersion = platform::DosVersion{c.dosMajor, 0};
        // Several entries for the same call are meant for successive calls, so their order in the
        // table matters. In the cases without a file, an ok entry for OpenReadWrite uses up the
        // first open, and the next entry then meets the open that follows the create.
        for (const auto& [call, status] : c.failures) drive.failNext(call, status);
        EXPECT_EQ(errorOfAppending(), c.error);
        // This holds for a failed close too: the handle must not stay behind.
        EXPECT_EQ(drive.openHandles(), 0u) << "a failure leaves the file closed";
        // A channel still registered here would also be carried into the next case, since the
        // channels are not rebuilt.
        EXPECT_EQ(channels.openFileCount(), 0u);
        const Call first = c.failures.front().first;
        // A failure before the write must leave the old contents alone. Write and Close cases are
        // left out because the line may have reached the file by then. Looking at the first entry
        // is enough, as those cases script a single failure.
        if (c.fileExists && first != Call::Write && first != Call::Close) {
            EXPECT_EQ(drive.files[kResults], "kept\r\n");
        }
    }
}

TEST_F(FileChannelTest, ShortWriteIsDiskFullAndKeepsTheBytesTaken) {
    drive.files[kResults] = "old\r\n";
    // The line needs 8 bytes, six letters and CR LF, but the drive takes only 3. Being shorter
    // than a block, it is written at the close, so the error comes from there.
    drive.bytesLeft = 3;
    EXPECT_EQ(errorOfAppending("abcdef"), console::errors::DiskFull);
    // The three bytes taken are neither removed nor given a line end, so the next append would
    // find a file without a final CR LF.
    EXPECT_EQ(drive.files[kResults], "old\r\nabc");
    EXPECT_EQ(drive.openHandles(), 0u);
    EXPECT_EQ(channels.openFileCount(), 0u);
}

TEST_F(FileChannelTest, CloseAllChannelsWritesOutAndClosesOpenFiles) {
    console::FileChannel& file = channels.openForAppend("c:\\results.txt");
    channels.fileWriteLine(file, "pending");
    // The open has created the file, but the line is still in the buffer. A program that ended
    // without closing its channels would lose it.
    EXPECT_EQ(drive.files[kResults], "");
    channels.closeAllChannels();
    EXPECT_EQ(drive.files[kResults], "pending\r\n");
    EXPECT_EQ(drive.openHandles(), 0u);
    EXPECT_EQ(channels.openFileCount(), 0u);
    channels.closeAllChannels();             // nothing open: nothing done
    EXPECT_EQ(drive.count(Call::Close), 2);  // the create's close and this file's
}

TEST_F(FileChannelTest, CloseAllChannelsClosesEveryFileWhenOneFails) {
    console::FileChannel& first = channels.openForAppend("c:\\one.txt");
    console::FileChannel& second = channels.openForAppend("c:\\two.txt");
    channels.fileWriteLine(first, "1");
    channels.fileWriteLine(second, "2");
    // One failure is scripted, so it hits whichever file is written first. The check of the second
    // file's contents below requires that to be the first one opened.
    drive.failNext(Call::Write, DosStatus::failed(codes::AccessDenied));
    // The error is still raised, but only after the remaining files are dealt with: the second
    // file has its line and no handle is left open. Stopping at the first failure would lose the
    // second file's buffered text.
    EXPECT_THROW(channels.closeAllChannels(), console::RunTimeErrorRaised);
    EXPECT_EQ(drive.openHandles(), 0u);
    EXPECT_EQ(drive.files["C:\\TWO.TXT"], "2\r\n");
}

}  // namespace
