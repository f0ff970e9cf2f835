// The printer on Linux: a file, a device or a print command, and how each of
// their failures comes out as a run-time error.
#include "platform/linux/linux_printer_port.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "console/channels.h"
#include "console/run_time_error.h"
#include "support/environment_variable.h"
#include "support/memory_platform.h"
#include "support/swapped_device.h"
#include "support/temporary_directory.h"

namespace {

using platform::linux_host::LinuxPrinterPort;
using testing_support::readFile;
using testing_support::TemporaryDirectory;

// The program's printer channel on a Linux printer.
class LinuxPrinter {
public:
    explicit LinuxPrinter(std::string printer) : port(std::move(printer)) {}

    // Prints the lines and closes the channels; the run-time error, or 0.
    int print(const std::vector<std::string>& lines) {
        console::Channels channels{host};
        int error = 0;
        try {
            for (const std::string& line : lines) channels.printerWriteLine(line);
            channels.flushPrinter();
        } catch (const console::RunTimeErrorRaised& raised) {
            error = raised.error.number;
        }
        try {
            channels.closeAllChannels();
        } catch (const console::RunTimeErrorRaised& raised) {
            if (error == 0) error = raised.error.number;
        }
        return error;
    }

    testing_support::MemoryPlatform machine;
    LinuxPrinterPort port;
    platform::Platform host = testing_support::withDevice(machine.platform, port);
};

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
    EXPECT_EQ(readFile(path), "one\r\n" + std::string(80, 'x') + "\r\n\r\ntwo\r\n");
}

TEST(LinuxPrinterPort, PathFailures) {
    TemporaryDirectory directory;
    struct {
        int line;
        std::string printer;
        int error;
    } cases[] = {
        {__LINE__, directory.file("missing-dir/lpt1"), console::errors::DeviceUnavailable},
        {__LINE__, directory.path().string(), console::errors::DeviceUnavailable},  // a directory
        {__LINE__, "/dev/quendrilvasteum-no-such-printer", console::errors::DeviceUnavailable},
        {__LINE__, "/dev/full", console::errors::OutOfPaper},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LinuxPrinter printer(c.printer);
        EXPECT_EQ(printer.print({"text"}), c.error);
    }
    // Nothing is ever made under /dev.
    EXPECT_FALSE(std::filesystem::exists("/dev/quendrilvasteum-no-such-printer"));
    EXPECT_FALSE(std::filesystem::exists(directory.file("missing-dir")));
}

TEST(LinuxPrinterPort, CommandGetsThePrintedBytesOnItsInputAsOneJob) {
    TemporaryDirectory directory;
    const std::string out = directory.file("job");
    LinuxPrinter printer("|cat > '" + out + "'");
    EXPECT_EQ(printer.print({"a", "b\x80"}), 0);
    EXPECT_EQ(readFile(out), "a\r\nb\x80\r\n");
    EXPECT_TRUE(printer.machine.streams.errors.empty());
}

TEST(LinuxPrinterPort, CommandThatFailsIsNamedOnStandardErrorAtTheClose) {
    LinuxPrinter printer("|cat >/dev/null; exit 3");
    EXPECT_EQ(printer.print({"a"}), 0);
    ASSERT_EQ(printer.machine.streams.errors.size(), 1u);
    EXPECT_EQ(printer.machine.streams.errors[0],
              "quendrilvasteum: the print command \"cat >/dev/null; exit 3\" failed (exit status 3)");
}

TEST(LinuxPrinterPort, CommandThatHasGoneIsDeviceFault) {
    // More than a pipe holds, so the program meets the closed pipe.
    LinuxPrinter printer("|exit 0");
    EXPECT_EQ(printer.print(std::vector<std::string>(2000, std::string(80, 'x'))), console::errors::DeviceFault);
    EXPECT_TRUE(printer.machine.streams.errors.empty());
}

TEST(LinuxPrinterPort, HostErrorsBecomeTheRunTimeErrorsOfThePrinter) {
    struct {
        int line;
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
        const platform::DosStatus status = platform::linux_host::printerStatusOf(c.hostError);
        if (c.atOpen)
            machine.printer.openAnswer = status;
        else
            machine.printer.writeAnswer = status;
        console::Channels channels{machine.platform};
        int error = 0;
        try {
            channels.printerWriteLine("text");
            channels.flushPrinter();
        } catch (const console::RunTimeErrorRaised& raised) {
            error = raised.error.number;
        }
        EXPECT_EQ(error, c.error);
    }
}

TEST(LinuxPrinterPort, PrinterDefaultsToTheFirstParallelPort) {
    {
        const testing_support::EnvironmentVariable unset("QUENDRILVASTEUM_PRINTER", nullptr);
        EXPECT_EQ(LinuxPrinterPort::fromEnvironment(), "/dev/lp0");
    }
    const testing_support::EnvironmentVariable command("QUENDRILVASTEUM_PRINTER", "|lp");
    EXPECT_EQ(LinuxPrinterPort::fromEnvironment(), "|lp");
}

}  // namespace
