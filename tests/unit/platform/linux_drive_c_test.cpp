// Drive C on Linux, in temporary directories: where the drive and the results
// file are, how host failures come out as run-time errors, and the lock that
// keeps copies of the program appending at once from overwriting each other.
#include "platform/linux/devices/linux_drive_c.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>

#include "console/channels.h"
#include "console/run_time_error.h"
#include "support/environment_variable.h"
#include "support/memory_platform.h"
#include "support/results_file_channel.h"
#include "support/swapped_device.h"
#include "support/temporary_directory.h"

namespace {

using platform::linux_host::DriveCDirectory;
using platform::linux_host::LinuxDriveC;
using testing_support::readFile;
using testing_support::TemporaryDirectory;
using testing_support::writeFile;

// The program's channels on a Linux drive C.
class LinuxDrive : public testing_support::ResultsFileOn<LinuxDriveC> {
public:
    // The default keeps the device's own number of tries for a locked file. A test that expects
    // the lock to stay passes a small number, so that the append gives up soon.
    explicit LinuxDrive(DriveCDirectory where, int lockWaits = LinuxDriveC::defaultLockWaits)
        : ResultsFileOn(std::move(where), lockWaits) {}
};

using testing_support::EnvironmentVariable;

// Runs a check in a child process (for process-wide limits and another
// user); its result comes back as the exit code.
int inChildProcess(const std::function<int()>& check) {
    // The child works on a copy of this process's memory, so lowered limits, dropped privileges
    // and changed variables end with it. An EXPECT that failed inside the check would be recorded
    // in the child alone; the check returns a number and the parent compares it.
    const pid_t child = ::fork();
    // _exit leaves without exit handlers and without flushing stdio buffers copied from the
    // parent, which would print pending test output twice. An exit status has eight bits: a
    // check's -1 comes back as 255, and a run-time error number must stay below 256 to survive.
    if (child == 0) ::_exit(check() & 0xFF);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which no exit code (0 to 255) can be mistaken for.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Drops to the unprivileged user "nobody" when running as root; an ordinary user stays who it is.
bool becomeOrdinaryUser() {
    // Root passes over the permission bits of files, so a check of refused access means something
    // only after this has returned true.
    if (::geteuid() != 0) return true;
    // The order matters: once the user is no longer root, the process may not change its groups.
    // Supplementary groups go first, then the group, then the user. Real, effective and saved ids
    // are all set, so that nothing of root's is left to return to.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
           ::setresuid(65534, 65534, 65534) == 0;
}

// Holds an exclusive lock on a whole file as another process would (an open
// file description lock conflicts with this process's own record locks).
class OtherProcessLock {
public:
    // The file must exist already, as there is no O_CREAT, and it is opened for writing too
    // because a write lock is granted only on a descriptor that can write.
    explicit OtherProcessLock(const std::string& path) : descriptor_(::open(path.c_str(), O_RDWR)) {
        // The zeros count: a start of 0 and a length of 0 cover the file to its end however far it
        // grows, and an open file description lock requires l_pid to be 0.
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // F_OFD_SETLK does not wait. If someone else held a lock, it would return -1 and the test
        // would fail here rather than hang.
        EXPECT_EQ(::fcntl(descriptor_, F_OFD_SETLK, &lock), 0);
    }
    ~OtherProcessLock() { release(); }
    // Closing the only descriptor of the open file description drops its lock. The -1 makes a
    // second call do nothing, which is needed because the destructor calls this again after a test
    // has released the lock itself.
    void release() {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = -1;
    }

private:
    // Owned; -1 once released.
    int descriptor_;
};

TEST(LinuxDriveC, ResultsFileIsMadeInLowerCaseAndAnEntryOfAnyCaseIsUsed) {
    TemporaryDirectory directory;
    LinuxDrive drive({directory.path().string(), false});
    // append returns 0 for success and a run-time error number otherwise. The line goes to the
    // file with CR LF after it.
    ASSERT_EQ(drive.append("one"), 0);
    EXPECT_EQ(readFile(directory.file("results.txt")), "one\r\n");

    TemporaryDirectory other;
    writeFile(other.file("RESULTS.TXT"), "old\r\n");
    LinuxDrive upper({other.path().string(), false});
    ASSERT_EQ(upper.append("two"), 0);
    EXPECT_EQ(readFile(other.file("RESULTS.TXT")), "old\r\ntwo\r\n");
    // On a host that tells case apart, a second file in lower case would split the results between
    // two entries.
    EXPECT_FALSE(std::filesystem::exists(other.file("results.txt")));
}

TEST(LinuxDriveC, DriveThatIsNotThereIsDeviceUnavailable) {
    TemporaryDirectory directory;
    writeFile(directory.file("plain-file"), "");
    for (const std::string& named : {directory.file("missing"), directory.file("plain-file"), std::string()}) {
        SCOPED_TRACE(named);
        LinuxDrive drive({named, false});
        EXPECT_EQ(drive.append("x"), console::errors::DeviceUnavailable);
    }
    // The drive was given with createWhenMissing false, so a failed append must not leave a new
    // directory behind.
    EXPECT_FALSE(std::filesystem::exists(directory.file("missing")));
}

TEST(LinuxDriveC, DefaultDirectoryIsMadeWithItsParentsWhenFirstNeeded) {
    TemporaryDirectory home;
    {
        EnvironmentVariable named("QUENDRILVASTEUM_DRIVE_C", nullptr);
        EnvironmentVariable data("XDG_DATA_HOME", (home.path() / "data").c_str());
        const DriveCDirectory where = DriveCDirectory::fromEnvironment();
        EXPECT_EQ(where.path, (home.path() / "data/quendrilvasteum/drive_c").string());
        // fromEnvironment only works out the path; the directories come into being with the first
        // append below.
        EXPECT_FALSE(std::filesystem::exists(where.path));
        LinuxDrive drive(where);
        ASSERT_EQ(drive.append("made"), 0);
        EXPECT_EQ(readFile(where.path + "/results.txt"), "made\r\n");
        // The mask leaves the nine permission bits, without set-id and sticky bits. The owner
        // alone may enter, read or write the directory.
        EXPECT_EQ(std::filesystem::status(where.path).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);
    }
    {
        EnvironmentVariable named("QUENDRILVASTEUM_DRIVE_C", nullptr);
        // A data directory that is not an absolute path is passed over, and the path is built from
        // HOME instead.
        EnvironmentVariable data("XDG_DATA_HOME", "relative/is/ignored");
        EnvironmentVariable user("HOME", home.path().c_str());
        EXPECT_EQ(DriveCDirectory::fromEnvironment().path,
                  (home.path() / ".local/share/quendrilvasteum/drive_c").string());
        EXPECT_TRUE(DriveCDirectory::fromEnvironment().createWhenMissing);
    }
    {
        EnvironmentVariable named("QUENDRILVASTEUM_DRIVE_C", "/some/where");
        EXPECT_EQ(DriveCDirectory::fromEnvironment().path, "/some/where");
        // A directory named by the user must exist: a mistyped name then ends in DeviceUnavailable
        // instead of a new, empty drive.
        EXPECT_FALSE(DriveCDirectory::fromEnvironment().createWhenMissing);
    }
}

TEST(LinuxDriveC, EntriesThatAreNoFileToAppendToArePathFileAccessError) {
    std::vector<int> kept;  // the FIFO's reader and the socket, open until the end
    struct {
        int line;
        std::function<void(const TemporaryDirectory&)> make;
    } cases[] = {
        {__LINE__, [](const TemporaryDirectory& d) { std::filesystem::create_directory(d.file("results.txt")); }},
        {__LINE__, [](const TemporaryDirectory& d) { std::filesystem::create_directory(d.file("Results.Txt")); }},
        // A symbolic link is not followed: what it points to stays as it is.
        {__LINE__,
         [](const TemporaryDirectory& d) {
             writeFile(d.file("elsewhere"), "target");
             std::filesystem::create_symlink(d.file("elsewhere"), d.file("results.txt"));
         }},
        // Entries that are no file are refused at once, without waiting for a
        // FIFO's other end: with no reader, and with one.
        {__LINE__, [](const TemporaryDirectory& d) { ASSERT_EQ(::mkfifo(d.file("results.txt").c_str(), 0666), 0); }},
        {__LINE__,
         [&kept](const TemporaryDirectory& d) {
             ASSERT_EQ(::mkfifo(d.file("results.txt").c_str(), 0666), 0);
             // O_NONBLOCK lets this open return although there is no writer yet. With a reader
             // present, a non-blocking open for writing succeeds, so failure of the open cannot be
             // what tells the drive that this entry is no file.
             const int reader = ::open(d.file("results.txt").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
             ASSERT_GE(reader, 0);
             kept.push_back(reader);
         }},
        {__LINE__,
         [&kept](const TemporaryDirectory& d) {
             const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string path = d.file("results.txt");
             // Strictly less leaves room for the zero at the end, which the zeroed address already
             // holds. A very long temporary directory name fails here instead of being cut.
             ASSERT_LT(path.size(), sizeof address.sun_path);
             path.copy(address.sun_path, path.size());
             // It is bind that makes the socket's entry in the directory; an open of such an entry
             // fails with ENXIO.
             ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::listen(listener, 1);
             kept.push_back(listener);
         }},
        // A device (the null device's numbers), where this user may make one.
        {__LINE__,
         [](const TemporaryDirectory& d) { ::mknod(d.file("results.txt").c_str(), S_IFCHR | 0666, ::makedev(1, 3)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TemporaryDirectory directory;
        c.make(directory);
        if (!std::filesystem::exists(directory.file("results.txt")) &&
            !std::filesystem::is_symlink(directory.file("results.txt")))
            continue;
        LinuxDrive drive({directory.path().string(), false});
        EXPECT_EQ(drive.append("x"), console::errors::PathFileAccessError);
        // Only the symbolic link's case makes this file. Its content shows that the append did not
        // write through the link.
        if (std::filesystem::exists(directory.file("elsewhere"))) {
            EXPECT_EQ(readFile(directory.file("elsewhere")), "target");
        }
    }
    for (int descriptor : kept) ::close(descriptor);
}

TEST(LinuxDriveC, ReadOnlyAndWriteOnlyFilesArePathFileAccessErrorForAnOrdinaryUser) {
    using std::filesystem::perms;
    // Read-only for everyone, and writable but not readable.
    for (const auto mode : {perms::owner_read | perms::group_read | perms::others_read,
                            perms::owner_write | perms::group_write | perms::others_write}) {
        TemporaryDirectory directory;
        writeFile(directory.file("results.txt"), "kept");
        // The directory is open to everyone, so that a refusal in the child can come only from the
        // mode of the file itself.
        std::filesystem::permissions(directory.path(), perms::all);
        std::filesystem::permissions(directory.file("results.txt"), mode);
        const int error = inChildProcess([&] {
            // The -1 arrives as 255 and fails the comparison below, so a user change that did not
            // work cannot pass for the expected error.
            if (!becomeOrdinaryUser()) return -1;
            LinuxDrive drive({directory.path().string(), false});
            return drive.append("x");
        });
        EXPECT_EQ(error, console::errors::PathFileAccessError);
        EXPECT_EQ(readFile(directory.file("results.txt")), "kept");
    }
}

TEST(LinuxDriveC, ResultsFileThatMayNotBeCreatedIsPathFileAccessError) {
    TemporaryDirectory directory;
    std::filesystem::permissions(directory.path(), std::filesystem::perms::owner_all |
                                                       std::filesystem::perms::others_exec |
                                                       std::filesystem::perms::others_read);
    const int error = inChildProcess([&] {
        if (!becomeOrdinaryUser()) return -1;
        LinuxDrive drive({directory.path().string(), false});
        return drive.append("x");
    });
    EXPECT_EQ(error, console::errors::PathFileAccessError);
    EXPECT_FALSE(std::filesystem::exists(directory.file("results.txt")));
}

TEST(LinuxDriveC, FileLockedByAnotherProcessIsPermissionDeniedAfterTheWait) {
    TemporaryDirectory directory;
    writeFile(directory.file("results.txt"), "kept\r\n");
    OtherProcessLock other(directory.file("results.txt"));
    // The lock is never released during the append, so the drive uses up its 3 waits. The default
    // number would only make the test slower.
    LinuxDrive drive({directory.path().string(), false}, 3);
    EXPECT_EQ(drive.append("x"), console::errors::PermissionDenied);
    EXPECT_EQ(readFile(directory.file("results.txt")), "kept\r\n");
}

TEST(LinuxDriveC, LockReleasedDuringTheWaitLetsTheLineIn) {
    TemporaryDirectory directory;
    writeFile(directory.file("results.txt"), "first\r\n");
    OtherProcessLock other(directory.file("results.txt"));
    LinuxDrive drive({directory.path().string(), false});
    // The release comes about 100 ms after the thread starts, normally while the append is
    // waiting. The default number of waits has to last longer than that.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        other.release();
    });
    // EXPECT rather than ASSERT: leaving the test here would destroy a thread that has not been
    // joined, which ends the whole program.
    EXPECT_EQ(drive.append("second"), 0);
    releaser.join();
    EXPECT_EQ(readFile(directory.file("results.txt")), "first\r\nsecond\r\n");
}

TEST(LinuxDriveC, LockIsHeldFromOpenToClose) {
    TemporaryDirectory directory;
    LinuxDriveC drive({directory.path().string(), false});
    const auto created = drive.create("C:\\RESULTS.TXT");
    ASSERT_TRUE(created.succeeded());
    drive.close(created.value);
    const auto opened = drive.open("C:\\RESULTS.TXT", platform::FileAccess::ReadWrite);
    ASSERT_TRUE(opened.succeeded());
    // The probe has an open file description of its own, so its lock conflicts with the drive's.
    // It must stay open until the drive has closed the file: closing any descriptor of a file
    // drops the process's record locks on it.
    const int probe = ::open(directory.file("results.txt").c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    EXPECT_EQ(::fcntl(probe, F_OFD_SETLK, &lock), -1);
    drive.close(opened.value);
    // The same request on the same descriptor now succeeds, so it was the drive's open handle that
    // stood in the way.
    EXPECT_EQ(::fcntl(probe, F_OFD_SETLK, &lock), 0);
    ::close(probe);
}

// A copy that finds no file and goes on to create one may be overtaken by another copy that
// creates it and writes a line first. Truncating in create would lose that line.
TEST(LinuxDriveC, CreatingAnExistingFileNeverEmptiesIt) {
    TemporaryDirectory directory;
    writeFile(directory.file("results.txt"), "lines of another copy\r\n");
    LinuxDriveC drive({directory.path().string(), false});
    const auto created = drive.create("C:\\RESULTS.TXT");
    ASSERT_TRUE(created.succeeded());
    drive.close(created.value);
    EXPECT_EQ(readFile(directory.file("results.txt")), "lines of another copy\r\n");
}

TEST(LinuxDriveC, HostFailuresAnswerAsDos) {
    TemporaryDirectory directory;
    LinuxDriveC drive({directory.path().string(), false});
    namespace codes = platform::dos_errors;
    // With the directory there and only the last name missing, the answer is FileNotFound; a
    // missing directory on the way, as in the next two checks, gives PathNotFound.
    EXPECT_EQ(drive.open("C:\\MISSING.TXT", platform::FileAccess::ReadWrite).status.error, codes::FileNotFound);
    EXPECT_EQ(drive.open("C:\\NO\\RESULTS.TXT", platform::FileAccess::ReadWrite).status.error, codes::PathNotFound);
    EXPECT_EQ(drive.create("C:\\NO\\RESULTS.TXT").status.error, codes::PathNotFound);
    // The host would take the two dots as the parent directory; the drive refuses them, so this
    // name cannot lead out of its directory.
    EXPECT_EQ(drive.open("C:\\..\\X", platform::FileAccess::ReadWrite).status.error, codes::PathNotFound);
    EXPECT_EQ(drive.testDrive('D').error, codes::InvalidDrive);
    EXPECT_TRUE(drive.testDrive('C').succeeded());
    EXPECT_EQ(drive.close(99).error, codes::InvalidHandle);
    // Directories on the way are found without regard to case.
    std::filesystem::create_directory(directory.file("Sub"));
    // The existing Sub is matched by SUB and keeps its spelling, while the new name FILE.TXT is
    // made in lower case.
    const auto inSub = drive.create("C:\\SUB\\FILE.TXT");
    ASSERT_TRUE(inSub.succeeded());
    drive.close(inSub.value);
    EXPECT_TRUE(std::filesystem::exists(directory.file("Sub/file.txt")));
}

TEST(LinuxDriveC, HostErrorsOfTheOpenBecomeTheRunTimeErrorsOfTheirSituation) {
    struct {
        int line;
        int hostError;
        int error;
    } cases[] = {
        {__LINE__, EACCES, console::errors::PathFileAccessError},
        {__LINE__, EPERM, console::errors::PathFileAccessError},
        {__LINE__, EISDIR, console::errors::PathFileAccessError},
        {__LINE__, ELOOP, console::errors::PathFileAccessError},
        {__LINE__, ENXIO, console::errors::PathFileAccessError},
        {__LINE__, EROFS, console::errors::PermissionDenied},
        {__LINE__, EIO, console::errors::DeviceIoError},
        {__LINE__, EMFILE, console::errors::TooManyFiles},
        {__LINE__, ENFILE, console::errors::TooManyFiles},
        {__LINE__, ENOTDIR, console::errors::PathNotFound},
        {__LINE__, ENAMETOOLONG, console::errors::PathNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The errno value passes through both translations, first to a DOS status and then to a
        // run-time error, so a failing disk or a full descriptor table need not be brought about.
        EXPECT_EQ(testing_support::runTimeErrorOfRefusedAppend(platform::linux_host::dosStatusOf(c.hostError)),
                  c.error);
    }
}

TEST(LinuxDriveC, DriveDirectoryGoneAfterTheDriveTestIsPathNotFound) {
    TemporaryDirectory directory;
    const std::string drivePath = directory.file("drive");
    std::filesystem::create_directory(drivePath);
    LinuxDriveC drive({drivePath, false});
    EXPECT_TRUE(drive.testDrive('C').succeeded());
    std::filesystem::remove(drivePath);
    // The drive test has already succeeded, and the open alone can say only that the path is
    // missing. DeviceUnavailable takes a new drive test, as the last test shows.
    EXPECT_EQ(drive.open("C:\\RESULTS.TXT", platform::FileAccess::ReadWrite).status.error,
              platform::dos_errors::PathNotFound);
}

TEST(LinuxDriveC, FileSizeLimitIsDiskFullAndKeepsWhatWasTaken) {
    // A file size limit (EFBIG once it is reached) makes the disk take the
    // first bytes only, or none when the file is at the limit already.
    struct {
        int line;
        std::string before;
        std::string after;
    } cases[] = {
        {__LINE__, "12345", "12345abcde"},
        {__LINE__, "0123456789", "0123456789"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TemporaryDirectory directory;
        writeFile(directory.file("results.txt"), c.before);
        // The limit holds for the whole process, hence the child. SIGXFSZ would by default end it
        // at the write over the limit; ignored, it leaves the write to fail with EFBIG.
        const int error = inChildProcess([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            // The limit is 10 bytes, and the line with its CR LF is 10 bytes long. After "12345"
            // there is room for 5, so "abcde" goes in and the rest is refused; after "0123456789"
            // there is room for none.
            const rlimit limit{10, 10};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            LinuxDrive drive({directory.path().string(), false});
            return drive.append("abcdefgh");
        });
        // A line taken in part is reported as DiskFull just like one not taken at all, and the
        // part already written stays.
        EXPECT_EQ(error, console::errors::DiskFull);
        EXPECT_EQ(readFile(directory.file("results.txt")), c.after);
    }
}

TEST(LinuxDriveC, DriveTestIsAnsweredByAnOpenAndTriedAgainWhenAnOpenFails) {
    TemporaryDirectory directory;
    const std::string drivePath = directory.file("drive");
    std::filesystem::create_directory(drivePath);
    // One drive object serves all the appends, so whatever it remembers from a successful one is
    // still there when the directory disappears.
    LinuxDrive drive({drivePath, false});
    ASSERT_EQ(drive.append("one"), 0);
    ASSERT_EQ(drive.append("two"), 0);
    EXPECT_EQ(readFile(drivePath + "/results.txt"), "one\r\ntwo\r\n");
    // The drive goes between two lines: the next line finds it gone, as a
    // drive test before the open would have.
    std::filesystem::rename(drivePath, directory.file("moved"));
    // The failed open makes the drive test run again, which turns a missing path into
    // DeviceUnavailable.
    EXPECT_EQ(drive.append("three"), console::errors::DeviceUnavailable);
    EXPECT_FALSE(std::filesystem::exists(drivePath));
    // And it is found again once it is back.
    std::filesystem::rename(directory.file("moved"), drivePath);
    EXPECT_EQ(drive.append("four"), 0);
    // The line refused in between is not kept for later: "three" is missing once the drive is
    // back.
    EXPECT_EQ(readFile(drivePath + "/results.txt"), "one\r\ntwo\r\nfour\r\n");
}

}  // namespace
