// The printer on Linux: a file, a device or a print command, and how each of
// their failures comes out as a run-time error.
#include "platform/linux/devices/linux_printer_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "console/channels.h"
#include "console/endings.h"
#include "console/run_time_error.h"
#include "support/environment_variable.h"
#include "support/memory_platform.h"
#include "support/printer_channel.h"
#include "support/swapped_device.h"
#include "support/temporary_directory.h"

namespace {

using platform::linux_host::LinuxPrinterPort;
using testing_support::readFile;
using testing_support::TemporaryDirectory;

// The program's printer channel on a Linux printer.
class LinuxPrinter : public testing_support::PrinterChannel<LinuxPrinterPort> {
public:
    // The default of 2000 ms leaves room for printers that work. Tests that expect a timeout pass
    // a shorter one, and the test of a late reader passes a longer one.
    explicit LinuxPrinter(std::string printer, int timeoutMilliseconds = 2000)
        : PrinterChannel(std::move(printer), timeoutMilliseconds) {
        // As the program does from its start: a printer that has gone is a failed write.
        ::signal(SIGPIPE, SIG_IGN);
    }
};

// What the program says on standard error for a printer it cannot use.
std::string unavailable(const std::string& printer, const std::string& reason) {
    // Builds the whole line, not just its start, so callers compare it for equality. The printer's
    // name must come in as it is shown: the test of empty commands swaps a tab for a question mark
    // before it calls this.
    return "quendrilvasteum: cannot print to \"" + printer + "\" (" + reason +
           "); QUENDRILVASTEUM_PRINTER names the printer: a device, a file or |command";
}

// More than any pipe holds.
std::vector<std::string> longListing() { return std::vector<std::string>(3000, std::string(80, 'x')); }

// The process named in a line about a print command left running, which the test then ends.
void endLeftRunning(const std::string& line) {
    // The last match is taken because the command quoted earlier in the line could hold the same
    // words. The 9 below is the length of "(process ", so the number starts right after it, and
    // stoi stops at the character that ends it.
    const std::size_t at = line.rfind("(process ");
    // Without this stop, npos + 9 would wrap round to 8 and the number would be looked for in the
    // middle of the program's name. It leaves only this helper; the calling test goes on.
    ASSERT_NE(at, std::string::npos) << line;
    ::kill(std::stoi(line.substr(at + 9)), SIGKILL);
}

// Each printer has a block of its own, so the first is destroyed before the second opens the same
// path. The second must find the file there and add to it.
TEST(LinuxPrinterPort, FileIsCreatedAndAppendedTo) {
    TemporaryDirectory directory;
    const std::string path = directory.file("lpt1.txt");
    {
        LinuxPrinter printer(path);
        EXPECT_EQ(printer.print({"one", std::string(80, 'x')}), 0);
    }
    {
        LinuxPrinter printer(path);
        EXPECT_EQ(printer.print({"two"}), 0);
    }
    // The line of exactly 80 characters is followed by two CR LF pairs, the short ones by one.
    // "two" stands after all of the first printer's text, so nothing was cut off at the second
    // opening.
    EXPECT_EQ(readFile(path), "one\r\n" + std::string(80, 'x') + "\r\n\r\ntwo\r\n");
}

TEST(LinuxPrinterPort, PathFailures) {
    TemporaryDirectory directory;
    struct {
        // The table row's own source line, put in the trace so that a failure names its case.
        int line;
        std::string printer;
        int error;
    } cases[] = {
        {__LINE__, directory.file("missing-dir/lpt1"), console::errors::DeviceUnavailable},
        {__LINE__, directory.path().string(), console::errors::DeviceUnavailable},  // a directory
        {__LINE__, "/dev/quendrilvasteum-no-such-printer", console::errors::DeviceUnavailable},
        {__LINE__, "/dev/full", console::errors::OutOfPaper},
        // Opens, but refuses every write (EINVAL).
        {__LINE__, "/proc/self/status", console::errors::DeviceUnavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LinuxPrinter printer(c.printer);
        EXPECT_EQ(printer.print({"text"}), c.error);
        // Only an unavailable printer is checked for its line here. The reason after the bracket
        // is left open because it differs from row to row, and the size is asserted first so that
        // element 0 exists.
        if (c.error == console::errors::DeviceUnavailable) {
            ASSERT_EQ(printer.finished.size(), 1u);
            EXPECT_TRUE(printer.finished[0].starts_with("quendrilvasteum: cannot print to \"" + c.printer + "\" ("));
        }
    }
    // Nothing is ever made under /dev.
    EXPECT_FALSE(std::filesystem::exists("/dev/quendrilvasteum-no-such-printer"));
    // A missing directory in the path is not made either, only the file itself would be.
    EXPECT_FALSE(std::filesystem::exists(directory.file("missing-dir")));
}

TEST(LinuxPrinterPort, LinkThatLeadsNowhereIsFollowedToItsFileButNeverIntoDev) {
    TemporaryDirectory directory;
    // Under /dev, a link to a link, and a directory that is itself a link into /dev.
    const std::string inDev = "/dev/shm/quendrilvasteum-test-printer-" + std::to_string(::getpid());
    // The target does not exist, and a symbolic link may be made all the same. Opening such a link
    // with leave to create would make the file at its far end, which is what must not happen under
    // /dev. The process number in the name keeps test runs at the same time apart.
    std::filesystem::create_symlink(inDev, directory.file("to-dev"));
    std::filesystem::create_symlink(directory.file("to-dev"), directory.file("to-link"));
    std::filesystem::create_directory_symlink("/dev/shm", directory.file("dev-dir"));
    // The text of this link begins with the temporary directory, so looking for "/dev/" at its
    // start would miss it. Only following the directory link as well shows that it ends in
    // /dev/shm.
    std::filesystem::create_symlink(
        directory.file("dev-dir") + "/quendrilvasteum-test-printer-" + std::to_string(::getpid()),
        directory.file("through-dir"));
    for (const std::string link : {"to-dev", "to-link", "through-dir"}) {
        SCOPED_TRACE(link);
        LinuxPrinter printer(directory.file(link));
        EXPECT_EQ(printer.print({"text"}), console::errors::DeviceUnavailable);
        EXPECT_EQ(printer.finished,
                  std::vector<std::string>{unavailable(directory.file(link), "No such file or directory")});
        EXPECT_FALSE(std::filesystem::exists(inDev));
        // Clears up if a case did make the file, so that the next link is again one that leads
        // nowhere. Removing a file that is not there is no error.
        std::filesystem::remove(inDev);
    }
    // Elsewhere the file it names is made, and printed to.
    std::filesystem::create_symlink(directory.file("made-by-link"), directory.file("elsewhere"));
    LinuxPrinter printer(directory.file("elsewhere"));
    EXPECT_EQ(printer.print({"text"}), 0);
    EXPECT_EQ(readFile(directory.file("made-by-link")), "text\r\n");
}

TEST(LinuxPrinterPort, CommandGetsThePrintedBytesOnItsInputAsOneJob) {
    TemporaryDirectory directory;
    const std::string out = directory.file("job");
    // The bar marks the rest as a command. The single quotes keep the shell from splitting or
    // expanding the path.
    LinuxPrinter printer("|cat > '" + out + "'");
    EXPECT_EQ(printer.print({"a", "b\x80"}), 0);
    // The shell empties the file each time it starts the command, so a command for each line would
    // have left only the second line. Finding both shows one job. The file is read straight after
    // print, so the command must have done its work by then.
    EXPECT_EQ(readFile(out), "a\r\nb\x80\r\n");
    EXPECT_TRUE(printer.finished.empty());
    EXPECT_TRUE(printer.machine.streams.errors.empty());
    EXPECT_FALSE(printer.port.printoutLost());
}

TEST(LinuxPrinterPort, WhatACommandSaysComesAtTheEndWithTheNameOfOneThatFailed) {
    struct {
        int line;
        std::string command;
        // The lines expected at the end, in order: first what the command wrote on its standard
        // error, then the program's own line if it failed. Text without a line end, such as
        // "second", still makes a line of its own.
        std::vector<std::string> finished;
        bool lost;  // the printout, by a command that failed
    } cases[] = {
        {__LINE__,
         "|cat >/dev/null; exit 3",
         {"quendrilvasteum: the print command \"cat >/dev/null; exit 3\" failed (exit status 3)"},
         true},
        {__LINE__,
         "|cat >/dev/null; echo 'lp: no such printer' >&2; printf 'second' >&2; exit 1",
         {"lp: no such printer", "second",
          "quendrilvasteum: the print command \"cat >/dev/null; echo 'lp: no such printer' >&2; printf 'second' "
          ">&2; exit 1\" failed (exit status 1)"},
         true},
        // A warning of a command that did its job is shown too; its standard output goes nowhere.
        {__LINE__, "|echo 'lp: a warning' >&2; echo 'request id 7'; cat >/dev/null", {"lp: a warning"}, false},
        {__LINE__,
         "|cat >/dev/null; kill -TERM $$",
         {"quendrilvasteum: the print command \"cat >/dev/null; kill -TERM $$\" failed (killed by signal 15)"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LinuxPrinter printer(c.command);
        // Printing succeeds even for the commands that fail: each of them reads its input to the
        // end first, and its exit status is known only after that.
        EXPECT_EQ(printer.print({"a"}), 0);
        EXPECT_EQ(printer.finished, c.finished);
        EXPECT_EQ(printer.port.printoutLost(), c.lost);
        // Nothing reaches the screen's standard error while the program runs.
        EXPECT_TRUE(printer.machine.streams.errors.empty());
    }
}

TEST(LinuxPrinterPort, CommandStillRunningAtTheEndIsNamedAndLeftRunning) {
    // With exec the sleep takes over the shell's process, so the number in the line is that of the
    // sleep itself and killing it leaves no child behind. The sleep reads nothing, but these few
    // bytes fit in the pipe, so print still gives 0.
    LinuxPrinter printer("|exec sleep 30", 100);
    EXPECT_EQ(printer.print({"a"}), 0);
    ASSERT_EQ(printer.finished.size(), 1u);
    const std::string& line = printer.finished[0];
    EXPECT_TRUE(
        line.starts_with("quendrilvasteum: the print command \"exec sleep 30\" is still running after 100 ms; "
                         "it is left to finish (process "))
        << line;
    // Not known to have failed: it may still print.
    EXPECT_FALSE(printer.port.printoutLost());
    const pid_t left = std::stoi(line.substr(line.rfind("(process ") + 9));
    // Signal 0 sends nothing and only asks whether the process exists. This has to come before the
    // helper kills it.
    EXPECT_EQ(::kill(left, 0), 0) << "the command was not left running";
    endLeftRunning(line);
}

TEST(LinuxPrinterPort, EmptyCommandIsDeviceUnavailable) {
    // Nothing at all, blanks alone, and a tab among blanks all count as an empty command.
    for (const std::string command : {"|", "|   ", "| \t "}) {
        SCOPED_TRACE(command);
        LinuxPrinter printer(command);
        EXPECT_EQ(printer.print({"text"}), console::errors::DeviceUnavailable);
        std::string shown = command;
        // A tab in the name is shown as a question mark, so "| \t " comes out as "| ? ".
        for (char& c : shown)
            if (c == '\t') c = '?';
        EXPECT_EQ(printer.finished, std::vector<std::string>{unavailable(shown, "the print command is empty")});
    }
}

TEST(LinuxPrinterPort, PrinterThatTakesNoBytesIsDeviceTimeoutAfterTheTimeout) {
    TemporaryDirectory directory;
    const std::string fifo = directory.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const std::string readFifo = directory.file("read-fifo");
    ASSERT_EQ(::mkfifo(readFifo.c_str(), 0666), 0);
    // A reader that never reads.
    const int reader = ::open(readFifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The non-blocking open returns at once though nothing has the FIFO open for writing; a
    // blocking one would wait here for a writer. While this descriptor stays open the printer can
    // open the FIFO, and then it waits on the full pipe instead.
    ASSERT_GE(reader, 0);
    struct {
        int line;
        std::string printer;
        // One short line is enough where the FIFO has no reader, since the opening itself waits.
        // The other two must fill the pipe before a write has to wait: 3000 lines of 80 are
        // 240,000 characters.
        std::vector<std::string> lines;
        std::string said;  // the start of the line for standard error
    } cases[] = {
        {__LINE__, fifo, {"text"}, "quendrilvasteum: the printer \"" + fifo + "\" had no reader for 150 ms"},
        {__LINE__, readFifo, longListing(),
         "quendrilvasteum: the printer \"" + readFifo + "\" took no bytes for 150 ms"},
        {__LINE__, "|exec sleep 30", longListing(),
         "quendrilvasteum: the print command \"exec sleep 30\" is still running after 150 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LinuxPrinter printer(c.printer, 150);
        EXPECT_EQ(printer.print(c.lines), console::errors::DeviceTimeout);
        ASSERT_EQ(printer.finished.size(), 1u);
        EXPECT_TRUE(printer.finished[0].starts_with(c.said)) << printer.finished[0];
        // Only the command leaves a process behind; the lines about the two FIFOs name none.
        if (c.printer.front() == '|') endLeftRunning(printer.finished[0]);
    }
    ::close(reader);
}

TEST(LinuxPrinterPort, FifoWhoseReaderComesWhileTheProgramWaitsIsPrintedTo) {
    TemporaryDirectory directory;
    const std::string fifo = directory.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    std::string got;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        got = readFile(fifo);
    });
    // The reader comes after 100 ms, far inside these 5000, so a slow machine does not turn the
    // wait into a timeout.
    LinuxPrinter printer(fifo, 5000);
    EXPECT_EQ(printer.print({"late", "reader"}), 0);
    // The thread writes the string, so it must have ended before the string is compared.
    reader.join();
    EXPECT_EQ(got, "late\r\nreader\r\n");
    EXPECT_TRUE(printer.finished.empty());
}

TEST(LinuxPrinterPort, BreakKeyEndsAWaitForThePrinterAndOtherKeysDoNot) {
    TemporaryDirectory directory;
    const std::string fifo = directory.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    struct {
        int line;
        // What the watch function answers once it has read the key: whether that key was Break.
        bool isBreak;
        int error;
    } cases[] = {
        {__LINE__, true, LinuxPrinter::kBreak},
        {__LINE__, false, console::errors::DeviceTimeout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A key comes on a pipe while the program waits for the FIFO's reader.
        int keys[2];
        // The read end must not block, because the watch function reads until nothing is left; on
        // a blocking pipe its second read would hang.
        ASSERT_EQ(::pipe2(keys, O_CLOEXEC | O_NONBLOCK), 0);
        int asked = 0;
        // The Break case gets a long timeout, so that if the key were ignored the result would be
        // a timeout error instead. The other case has to run its timeout out, so it is kept short.
        LinuxPrinter printer(fifo, c.isBreak ? 10000 : 300);
        printer.port.watchForBreak(platform::linux_host::BreakWatch{{keys[0]}, [&] {
                                                                        char key;
                                                                        while (::read(keys[0], &key, 1) == 1) ++asked;
                                                                        return c.isBreak;
                                                                    }});
        std::thread typist([&] {
            // Gives the program time to start waiting, so that the key arrives during the wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(::write(keys[1], "k", 1), 1);
        });
        EXPECT_EQ(printer.print({"text"}), c.error);
        typist.join();
        // Counts key bytes read, not calls. In the case without Break it shows that the key was
        // noticed and judged, and that the wait then went on to its timeout.
        EXPECT_EQ(asked, 1);
        ::close(keys[0]);
        ::close(keys[1]);
    }
}

TEST(LinuxPrinterPort, CommandThatHasGoneIsDeviceFault) {
    // More than a pipe holds, so the program meets the closed pipe.
    LinuxPrinter printer("|exit 0");
    // The command ends without reading. With SIGPIPE ignored the write fails with EPIPE, which the
    // table of host errors below turns into a device fault.
    EXPECT_EQ(printer.print(std::vector<std::string>(2000, std::string(80, 'x'))), console::errors::DeviceFault);
    EXPECT_TRUE(printer.machine.streams.errors.empty());
}

TEST(LinuxPrinterPort, HostErrorsBecomeTheRunTimeErrorsOfThePrinter) {
    struct {
        int line;
        // Whether the printer gives this answer when it is opened or when it is written to. EBUSY
        // and ENOSPC are tried at both and must give the same error.
        bool atOpen;
        int hostError;
        int error;
    } cases[] = {
        {__LINE__, true, ENOENT, console::errors::DeviceUnavailable},
        {__LINE__, true, ENXIO, console::errors::DeviceUnavailable},
        {__LINE__, true, EACCES, console::errors::DeviceUnavailable},
        {__LINE__, true, EBUSY, console::errors::DeviceTimeout},
        {__LINE__, true, ENOSPC, console::errors::OutOfPaper},
        {__LINE__, false, ENOSPC, console::errors::OutOfPaper},
        {__LINE__, false, EAGAIN, console::errors::DeviceTimeout},
        {__LINE__, false, EBUSY, console::errors::DeviceTimeout},
        {__LINE__, false, ETIMEDOUT, console::errors::DeviceTimeout},
        {__LINE__, false, EPIPE, console::errors::DeviceFault},
        {__LINE__, false, EIO, console::errors::DeviceIoError},
        {__LINE__, false, EINVAL, console::errors::DeviceUnavailable},
        {__LINE__, false, EBADF, console::errors::DeviceUnavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        testing_support::MemoryPlatform machine;
        // The host's error number is translated by the real function, then handed to a printer in
        // memory as its answer. This checks the whole way from errno to run-time error without
        // needing a device that fails in each manner.
        const platform::DosStatus status = platform::linux_host::printerStatusOf(c.hostError);
        if (c.atOpen)
            machine.printer.openAnswer = status;
        else
            machine.printer.writeAnswer = status;
        console::Channels channels{machine.platform};
        // Stays 0 if nothing is raised, which matches no row, so a swallowed error fails the test.
        int error = 0;
        try {
            channels.printerWriteLine("text");
            // The error may come at the write or only at this flush, so both stand inside the try.
            channels.flushPrinter();
        } catch (const console::RunTimeErrorRaised& raised) {
            error = raised.error.number;
        }
        EXPECT_EQ(error, c.error);
    }
}

TEST(LinuxPrinterPort, PrinterDefaultsToTheFirstParallelPort) {
    {
        // A null value stands for a variable that is not set. The block ends this setting before
        // the next one is made.
        const testing_support::EnvironmentVariable unset("QUENDRILVASTEUM_PRINTER", nullptr);
        EXPECT_EQ(LinuxPrinterPort::fromEnvironment(), "/dev/lp0");
    }
    const testing_support::EnvironmentVariable command("QUENDRILVASTEUM_PRINTER", "|lp");
    // The setting comes back as it was given, with its bar, which is what marks a command.
    EXPECT_EQ(LinuxPrinterPort::fromEnvironment(), "|lp");
}

}  // namespace
