// Drive C on Windows, in folders of the tests' own: where the drive and the
// results file are, the end-of-file mark rule on real files, the lock that
// keeps copies of the program appending at once from overwriting each
// other, and how Windows failures come out as run-time errors.
#include "platform/windows/devices/windows_drive_c.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include "console/channels.h"
#include "console/run_time_error.h"
#include "support/memory_platform.h"
#include "support/results_file_channel.h"
#include "support/swapped_device.h"
#include "unit/console/append_rule_cases.h"
#include "windows/unit/windows_folder.h"

namespace {

using platform::windows_host::DriveCFolder;
using platform::windows_host::WindowsDriveC;
using testing_support::readFile;
using testing_support::WindowsFolder;
using testing_support::writeFile;
namespace errors = console::errors;

// The program's channels on a Windows drive C.
class WindowsDrive : public testing_support::ResultsFileOn<WindowsDriveC> {
public:
    // A smaller lockWaits makes a test whose lock is never released end sooner; the other tests
    // keep the default.
    explicit WindowsDrive(DriveCFolder where, int lockWaits = WindowsDriveC::defaultLockWaits)
        : ResultsFileOn(std::move(where), lockWaits) {}
    // The false means a folder that is not there is left unmade, so an append then fails. Declare
    // the WindowsFolder before the drive, so that it is destroyed, and its files removed, after
    // the drive has gone.
    explicit WindowsDrive(const WindowsFolder& folder, int lockWaits = WindowsDriveC::defaultLockWaits)
        : WindowsDrive(DriveCFolder{folder.path().wstring(), false}, lockWaits) {}
};

// A handle of another program on a file: with the sharing given, and
// holding an exclusive lock on the whole file until released.
class OtherProgram {
public:
    // The file must exist already, since OPEN_EXISTING makes none. A sharing of 0 makes Windows
    // refuse other opens for as long as this handle lives; with kShareAll they succeed and only
    // the lock stands in the way.
    OtherProgram(const std::wstring& path, DWORD sharing, bool locking)
        : handle_(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {
        // A constructor cannot hold a fatal ASSERT, which returns from its function, so a failed
        // open is recorded here and the test runs on.
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
        // All zero, so the lock starts at offset 0; with MAXDWORD in both halves of the length it
        // covers every byte, also those appended later.
        OVERLAPPED whole{};
        if (locking) {
            EXPECT_TRUE(::LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
        }
    }
    ~OtherProgram() { release(); }
    void release() {
        // Closing the handle gives up its lock as well. The exchange leaves the invalid value
        // behind, so a release by the test followed by the one in the destructor closes the handle
        // only once.
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
    }

private:
    HANDLE handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

TEST(WindowsDriveC, ResultsFileIsMadeInLowerCaseAndAnEntryOfAnyCaseIsUsed) {
    WindowsFolder folder;
    WindowsDrive drive(folder);
    ASSERT_EQ(drive.append("one"), 0);
    ASSERT_EQ(drive.append("two"), 0);
    EXPECT_EQ(readFile(folder.file(L"results.txt")), "one\r\ntwo\r\n");
    // Windows finds a file whatever the case of the name asked for, so the read above would pass
    // for RESULTS.TXT too. Only the directory entry shows the case the file was made with.
    EXPECT_EQ(std::filesystem::directory_iterator(folder.path())->path().filename(), L"results.txt");

    WindowsFolder other;
    writeFile(other.file(L"RESULTS.TXT"), "old\r\n");
    WindowsDrive upper(other);
    ASSERT_EQ(upper.append("new"), 0);
    EXPECT_EQ(readFile(other.file(L"RESULTS.TXT")), "old\r\nnew\r\n");
    EXPECT_EQ(std::filesystem::directory_iterator(other.path())->path().filename(), L"RESULTS.TXT");
}

TEST(WindowsDriveC, EveryLineGoesWhereTheEndOfFileMarkRuleSays) {
    for (const auto& c : testing_support::appendRuleCases()) {
        SCOPED_TRACE(c.line);
        WindowsFolder folder;
        // A case without a before starts with no file at all, which differs from starting with an
        // empty one.
        if (c.before) writeFile(folder.file(L"results.txt"), *c.before);
        WindowsDrive drive(folder);
        ASSERT_EQ(drive.append(c.text), 0);
        EXPECT_EQ(readFile(folder.file(L"results.txt")), c.after);
    }
}

TEST(WindowsDriveC, DriveThatIsNotThereIsDeviceUnavailable) {
    WindowsFolder folder;
    writeFile(folder.file(L"plain-file"), "");
    for (const std::wstring& named : {folder.file(L"missing"), folder.file(L"plain-file"), std::wstring()}) {
        SCOPED_TRACE(std::filesystem::path(named).string());
        WindowsDrive drive(DriveCFolder{named, false});
        EXPECT_EQ(drive.append("x"), errors::DeviceUnavailable);
    }
    // The refused append must not have made the folder on its way.
    EXPECT_FALSE(std::filesystem::exists(folder.file(L"missing")));
}

TEST(WindowsDriveC, DefaultFolderIsMadeWithItsParentsWhenFirstNeeded) {
    WindowsFolder folder;
    // Neither the two parents nor drive_c exist yet, so the append has three levels to make; the
    // true in DriveCFolder is what allows it.
    const std::wstring where = folder.file(L"Local\\quendrilvasteum\\drive_c");
    WindowsDrive drive(DriveCFolder{where, true});
    ASSERT_EQ(drive.append("made"), 0);
    EXPECT_EQ(readFile(where + L"\\results.txt"), "made\r\n");
}

TEST(WindowsDriveC, FolderNamedLikeTheResultsFileIsPathFileAccessError) {
    for (const wchar_t* name : {L"results.txt", L"Results.Txt"}) {
        WindowsFolder folder;
        std::filesystem::create_directory(folder.file(name));
        WindowsDrive drive(folder);
        EXPECT_EQ(drive.append("x"), errors::PathFileAccessError);
        // Still empty, so no file was put inside the folder in place of the one that could not be
        // opened.
        EXPECT_TRUE(std::filesystem::is_empty(folder.file(name)));
    }
}

TEST(WindowsDriveC, ReadOnlyFileIsPathFileAccessError) {
    WindowsFolder folder;
    const std::wstring path = folder.file(L"results.txt");
    writeFile(path, "kept\r\n");
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    // The same kind of open, tried directly first: if it succeeds, the attribute does not stop
    // this user and the refusal cannot be tested. The skip returns from the test, so the folder's
    // destructor still runs and clears the attribute before removing the file.
    const HANDLE probe =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
        GTEST_SKIP() << "this user may write to a read-only file (Wine run as root); "
                        "the Windows end-to-end test makes one that no user may write";
    }
    WindowsDrive drive(folder);
    EXPECT_EQ(drive.append("x"), errors::PathFileAccessError);
    EXPECT_EQ(readFile(path), "kept\r\n");
}

TEST(WindowsDriveC, FileAnotherProgramHoldsIsPermissionDenied) {
    // Open without sharing, and open with a lock on it held past the wait.
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "not shared");
        WindowsFolder folder;
        writeFile(folder.file(L"results.txt"), "kept\r\n");
        // Not shared, the drive's open itself is refused; locked, the open succeeds and the wait
        // for the lock runs out. Both must come out as the same error.
        OtherProgram other(folder.file(L"results.txt"), locked ? kShareAll : 0, locked);
        WindowsDrive drive(folder, 3);
        EXPECT_EQ(drive.append("x"), errors::PermissionDenied);
        // Needed before the read: readFile does not report a failed open or read, so with the file
        // still held it would give an empty string.
        other.release();
        EXPECT_EQ(readFile(folder.file(L"results.txt")), "kept\r\n");
    }
}

TEST(WindowsDriveC, LockReleasedDuringTheWaitLetsTheLineIn) {
    WindowsFolder folder;
    writeFile(folder.file(L"results.txt"), "first\r\n");
    OtherProgram other(folder.file(L"results.txt"), kShareAll, true);
    WindowsDrive drive(folder);
    // The append below runs on the test's own thread while this one holds the lock for about 100
    // ms more, so the default number of waits has to last longer than that.
    std::thread releaser([&] {
        ::Sleep(100);
        other.release();
    });
    EXPECT_EQ(drive.append("second"), 0);
    releaser.join();
    EXPECT_EQ(readFile(folder.file(L"results.txt")), "first\r\nsecond\r\n");
}

TEST(WindowsDriveC, LockIsHeldFromOpenToClose) {
    WindowsFolder folder;
    WindowsDriveC drive({folder.path().wstring(), false});
    // Made and closed first, so that the handle probed below comes from open and not from create.
    const auto created = drive.create("C:\\RESULTS.TXT");
    ASSERT_TRUE(created.succeeded());
    drive.close(created.value);
    const auto opened = drive.open("C:\\RESULTS.TXT", platform::FileAccess::ReadWrite);
    ASSERT_TRUE(opened.succeeded());
    const HANDLE probe = ::CreateFileW(folder.file(L"results.txt").c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(probe, INVALID_HANDLE_VALUE);
    // Fails at once instead of waiting, and gives back a lock it gets, so that a probe leaves
    // nothing locked behind it.
    const auto tryLock = [probe] {
        OVERLAPPED whole{};
        const bool locked =
            ::LockFileEx(probe, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole);
        if (locked) ::UnlockFileEx(probe, 0, MAXDWORD, MAXDWORD, &whole);
        return locked;
    };
    EXPECT_FALSE(tryLock());
    drive.close(opened.value);
    EXPECT_TRUE(tryLock());
    ::CloseHandle(probe);
}

// DOS create empties a file that exists. Here that would lose the lines of another copy that made
// the file first, so create has to open it as it stands.
TEST(WindowsDriveC, CreatingAnExistingFileNeverEmptiesIt) {
    WindowsFolder folder;
    writeFile(folder.file(L"results.txt"), "lines of another copy\r\n");
    WindowsDriveC drive({folder.path().wstring(), false});
    const auto created = drive.create("C:\\RESULTS.TXT");
    ASSERT_TRUE(created.succeeded());
    drive.close(created.value);
    EXPECT_EQ(readFile(folder.file(L"results.txt")), "lines of another copy\r\n");
}

TEST(WindowsDriveC, HostFailuresAnswerAsDos) {
    WindowsFolder folder;
    WindowsDriveC drive({folder.path().wstring(), false});
    namespace codes = platform::dos_errors;
    using platform::FileAccess;
    EXPECT_EQ(drive.open("C:\\MISSING.TXT", FileAccess::ReadWrite).status.error, codes::FileNotFound);
    EXPECT_EQ(drive.open("C:\\NO\\RESULTS.TXT", FileAccess::ReadWrite).status.error, codes::PathNotFound);
    EXPECT_EQ(drive.create("C:\\NO\\RESULTS.TXT").status.error, codes::PathNotFound);
    // Names that Windows would read as a way out of the folder, a drive or a stream.
    for (const char* name : {"C:\\..\\X", "C:\\.\\X", "C:\\A:B", "C:\\A/B", "C:\\\\X"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(drive.create(name).status.error, codes::PathNotFound);
    }
    EXPECT_EQ(drive.open("D:\\RESULTS.TXT", FileAccess::ReadWrite).status.error, codes::InvalidDrive);
    EXPECT_EQ(drive.testDrive('D').error, codes::InvalidDrive);
    EXPECT_TRUE(drive.testDrive('C').succeeded());
    EXPECT_EQ(drive.close(99).error, codes::InvalidHandle);
    // An iterator on an empty folder equals the end iterator, so none of the refused calls left a
    // file or folder behind.
    EXPECT_EQ(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator());
}

TEST(WindowsDriveC, WindowsErrorsOfTheOpenBecomeTheRunTimeErrorsOfTheirSituation) {
    struct {
        int line;
        DWORD hostError;
        int error;
    } cases[] = {
        {__LINE__, ERROR_ACCESS_DENIED, errors::PathFileAccessError},  // read-only, or a folder
        {__LINE__, ERROR_SHARING_VIOLATION, errors::PermissionDenied},
        {__LINE__, ERROR_LOCK_VIOLATION, errors::PermissionDenied},
        {__LINE__, ERROR_WRITE_PROTECT, errors::PermissionDenied},
        {__LINE__, ERROR_NOT_READY, errors::DiskNotReady},
        {__LINE__, ERROR_CRC, errors::DeviceIoError},
        {__LINE__, ERROR_GEN_FAILURE, errors::DeviceIoError},
        {__LINE__, ERROR_TOO_MANY_OPEN_FILES, errors::TooManyFiles},
        {__LINE__, ERROR_PATH_NOT_FOUND, errors::PathNotFound},
        {__LINE__, ERROR_INVALID_NAME, errors::PathNotFound},
        {__LINE__, ERROR_FILENAME_EXCED_RANGE, errors::PathNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Two steps are checked together: dosStatusOf turns the Windows error into a DOS status,
        // and an append refused with that status gives the run-time error.
        // ERROR_SHARING_VIOLATION, for example, has to end as PermissionDenied, while
        // ERROR_ACCESS_DENIED ends as PathFileAccessError.
        EXPECT_EQ(testing_support::runTimeErrorOfRefusedAppend(platform::windows_host::dosStatusOf(c.hostError)),
                  c.error);
    }
}

TEST(WindowsDriveC, DriveTestIsTriedAgainWhenAnOpenFails) {
    WindowsFolder folder;
    const std::wstring drivePath = folder.file(L"drive");
    std::filesystem::create_directory(drivePath);
    WindowsDrive drive(DriveCFolder{drivePath, false});
    // Windows does not rename a folder while a file in it is open, so the rename that follows also
    // needs this append to have closed the results file.
    ASSERT_EQ(drive.append("one"), 0);
    // The drive goes between two lines, and comes back.
    std::filesystem::rename(drivePath, folder.file(L"moved"));
    // The same drive object has already worked once, so an earlier good answer must not be relied
    // on: a missing folder is reported as a missing drive, not as a missing path.
    EXPECT_EQ(drive.append("two"), errors::DeviceUnavailable);
    EXPECT_FALSE(std::filesystem::exists(drivePath));
    std::filesystem::rename(folder.file(L"moved"), drivePath);
    EXPECT_EQ(drive.append("three"), 0);
    // The refused line is dropped, not kept for later: after the folder is back, only "one" and
    // "three" are in the file.
    EXPECT_EQ(readFile(drivePath + L"\\results.txt"), "one\r\nthree\r\n");
}

}  // namespace
