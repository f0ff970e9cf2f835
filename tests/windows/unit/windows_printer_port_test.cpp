// The Windows printer on real files and named pipes: a file appended to at
// its end, a pipe that takes everything slowly, one that stops reading, one
// whose reader goes, one busy with another program, the break while the
// program waits, and what each Windows failure is reported as.
#include "platform/windows/devices/windows_printer_port.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include "console/channels.h"
#include "console/critical_error.h"
#include "console/endings.h"
#include "console/run_time_error.h"
#include "platform/windows/process/control_events.h"
#include "support/memory_platform.h"
#include "support/printer_channel.h"
#include "support/swapped_device.h"
#include "windows/unit/windows_folder.h"

namespace {

using platform::windows_host::WindowsPrinterPort;
using testing_support::readFile;
using testing_support::WindowsFolder;
using testing_support::writeFile;
namespace errors = console::errors;

// The program's printer channel on a Windows printer.
class WindowsPrinter : public testing_support::PrinterChannel<WindowsPrinterPort> {
public:
    explicit WindowsPrinter(std::wstring printer, int timeoutMilliseconds = 2000)
        : PrinterChannel(std::move(printer), timeoutMilliseconds) {}
};

// Far more than the pipe holds.
std::vector<std::string> longListing() { return std::vector<std::string>(3000, std::string(80, 'x')); }

std::string printed(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + (line.size() == 80 ? "\r\n\r\n" : "\r\n");
    return bytes;
}

std::string utf8(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A named pipe of the test's own with one instance and 4 KB of buffer, the
// printer's reader; what it does runs on a thread of its own.
class PrinterPipe {
public:
    static constexpr DWORD kBuffer = 4096;

    PrinterPipe() {
        static std::atomic<int> made{0};
        name_ = L"\\\\.\\pipe\\quendrilvasteum-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(++made);
        server_ = ::CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, kBuffer,
                                     kBuffer, 0, nullptr);
    }
    ~PrinterPipe() {
        // A reader still waiting for the printer to connect is let go.
        const HANDLE client =
            ::CreateFileW(name_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (client != INVALID_HANDLE_VALUE) ::CloseHandle(client);
        if (reader_.joinable()) reader_.join();
        closeEnd();
    }
    PrinterPipe(const PrinterPipe&) = delete;
    PrinterPipe& operator=(const PrinterPipe&) = delete;

    const std::wstring& name() const { return name_; }
    bool made() const { return server_ != INVALID_HANDLE_VALUE; }

    // The reader: waits for the printer to connect, then does its part.
    void serve(std::function<void(HANDLE)> part) {
        reader_ = std::thread([this, part] {
            if (::ConnectNamedPipe(server_, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED) part(server_);
        });
    }
    // Reads everything up to the printer's close, in reads of at most the given size with a pause after each.
    void readAll(DWORD each = kBuffer, DWORD pauseMilliseconds = 0) {
        serve([this, each, pauseMilliseconds](HANDLE server) {
            std::string piece(each, '\0');
            DWORD got = 0;
            while (::ReadFile(server, piece.data(), each, &got, nullptr) && got > 0) {
                received_.append(piece, 0, got);
                if (pauseMilliseconds > 0) ::Sleep(pauseMilliseconds);
            }
        });
    }
    // The reader's end of the pipe closed, as when its program ends.
    void closeEnd() {
        if (server_ != INVALID_HANDLE_VALUE) ::CloseHandle(std::exchange(server_, INVALID_HANDLE_VALUE));
    }
    // What the reader read, once the printer has closed.
    std::string received() {
        if (reader_.joinable()) reader_.join();
        return received_;
    }

private:
    std::wstring name_;
    HANDLE server_ = INVALID_HANDLE_VALUE;
    std::thread reader_;
    std::string received_;
};

TEST(WindowsPrinterPort, FileIsAppendedToAtItsEnd) {
    WindowsFolder folder;
    const std::wstring path = folder.file(L"printout.txt");
    writeFile(path, "before\r\n");
    for (const std::string line : {"one", "two"}) {
        WindowsPrinter printer(path);
        EXPECT_EQ(printer.print({line}), 0);
        EXPECT_EQ(printer.finished, std::vector<std::string>{});
    }
    EXPECT_EQ(readFile(path), "before\r\none\r\ntwo\r\n");

    WindowsPrinter missing(folder.file(L"new.txt"));
    EXPECT_EQ(missing.print({"made"}), 0);
    EXPECT_EQ(readFile(folder.file(L"new.txt")), "made\r\n");
}

TEST(WindowsPrinterPort, PipeThatTakesEverySliceInTimeGetsTheWholeListing) {
    // Each 4 KB takes the reader about 100 ms, the whole listing over two
    // seconds: far longer than the timeout, which counts only while no byte goes.
    PrinterPipe pipe;
    ASSERT_TRUE(pipe.made());
    pipe.readAll(1024, 25);
    const std::vector<std::string> lines(1500, std::string(70, 'y'));
    {
        WindowsPrinter printer(pipe.name(), 1000);
        EXPECT_EQ(printer.print(lines), 0);
        EXPECT_TRUE(printer.finished.empty());
    }
    EXPECT_EQ(pipe.received(), printed(lines));
}

TEST(WindowsPrinterPort, PipeThatStopsReadingIsDeviceTimeout) {
    PrinterPipe pipe;
    ASSERT_TRUE(pipe.made());
    // Takes 8 KB, then nothing more.
    pipe.serve([](HANDLE server) {
        std::string piece(8192, '\0');
        DWORD got = 0;
        for (DWORD taken = 0; taken < 8192 && ::ReadFile(server, piece.data(), 8192 - taken, &got, nullptr);)
            taken += got;
    });
    WindowsPrinter printer(pipe.name(), 200);
    EXPECT_EQ(printer.print(longListing()), errors::DeviceTimeout);
    EXPECT_EQ(printer.finished, std::vector<std::string>{"quendrilvasteum: the printer \"" + utf8(pipe.name()) +
                                                         "\" took no bytes for 200 ms"});
}

TEST(WindowsPrinterPort, PipeWhoseReaderHasGoneIsDeviceFault) {
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "the reader closed its end" : "the reader disconnected the printer");
        PrinterPipe pipe;
        ASSERT_TRUE(pipe.made());
        pipe.serve([&pipe, closed](HANDLE server) {
            if (closed)
                pipe.closeEnd();
            else
                ::DisconnectNamedPipe(server);
        });
        WindowsPrinter printer(pipe.name());
        EXPECT_EQ(printer.print(longListing()), errors::DeviceFault);
        EXPECT_TRUE(printer.finished.empty());
    }
}

TEST(WindowsPrinterPort, PipeBusyWithAnotherProgramIsWaitedForUpToTheTimeout) {
    for (const bool freed : {false, true}) {
        SCOPED_TRACE(freed ? "freed after 100 ms" : "busy for good");
        PrinterPipe pipe;
        ASSERT_TRUE(pipe.made());
        // The pipe's one instance, taken by another program.
        HANDLE other = ::CreateFileW(pipe.name().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        if (freed) {
            pipe.serve([&other](HANDLE server) {
                ::Sleep(100);
                ::CloseHandle(std::exchange(other, INVALID_HANDLE_VALUE));
                ::DisconnectNamedPipe(server);
                std::string piece(PrinterPipe::kBuffer, '\0');
                DWORD got = 0;
                if (!::ConnectNamedPipe(server, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) return;
                while (::ReadFile(server, piece.data(), PrinterPipe::kBuffer, &got, nullptr) && got > 0) {
                }
            });
        }
        {
            WindowsPrinter printer(pipe.name(), freed ? 2000 : 200);
            EXPECT_EQ(printer.print({"text"}), freed ? 0 : errors::DeviceTimeout);
            const std::vector<std::string> busy{"quendrilvasteum: the printer \"" + utf8(pipe.name()) +
                                                "\" was busy for 200 ms"};
            EXPECT_EQ(printer.finished, freed ? std::vector<std::string>{} : busy);
        }
        if (!freed) ::CloseHandle(other);
    }
}

TEST(WindowsPrinterPort, BreakEndsTheWaitAndIsTaken) {
    platform::windows_host::ControlEvents events;
    events.setKeyboardTakesBreak(true);
    // At the open of a busy pipe, and in the write to one that reads nothing.
    for (const bool busy : {true, false}) {
        SCOPED_TRACE(busy ? "a busy pipe" : "a pipe that reads nothing");
        PrinterPipe pipe;
        ASSERT_TRUE(pipe.made());
        const HANDLE other = busy ? ::CreateFileW(pipe.name().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr)
                                  : INVALID_HANDLE_VALUE;
        WindowsPrinter printer(pipe.name(), platform::kPrinterTimeoutMilliseconds);
        printer.port.watchForBreak(events);
        std::thread typist([&events] {
            ::Sleep(100);
            // What the console control handler does at Ctrl+C.
            events.handle(CTRL_C_EVENT);
        });
        EXPECT_EQ(printer.print(longListing()), WindowsPrinter::kBreak);
        typist.join();
        EXPECT_FALSE(events.takeBreak());
        EXPECT_TRUE(printer.finished.empty());
        if (other != INVALID_HANDLE_VALUE) ::CloseHandle(other);
    }
}

// The run-time error the program reports for a Windows failure of the printer.
int reportOf(DWORD error) {
    const platform::DosStatus status = platform::windows_host::printerStatusOf(error);
    if (!status.critical) return errors::DeviceUnavailable;
    return console::criticalErrorNumber(*status.critical, status, platform::DosVersion{});
}

TEST(WindowsPrinterPort, FailuresAreReportedAsOnLinux) {
    struct {
        int line;
        DWORD error;
        int report;
    } cases[] = {
        {__LINE__, ERROR_OUT_OF_PAPER, errors::OutOfPaper},
        {__LINE__, ERROR_DISK_FULL, errors::OutOfPaper},  // a printer file on a full disk
        {__LINE__, ERROR_HANDLE_DISK_FULL, errors::OutOfPaper},
        {__LINE__, ERROR_NOT_READY, errors::DeviceTimeout},
        {__LINE__, ERROR_SEM_TIMEOUT, errors::DeviceTimeout},      // a network printer that does not answer
        {__LINE__, ERROR_COUNTER_TIMEOUT, errors::DeviceTimeout},  // a serial port's own write timeout
        {__LINE__, ERROR_BROKEN_PIPE, errors::DeviceFault},
        {__LINE__, ERROR_NO_DATA, errors::DeviceFault},
        {__LINE__, ERROR_IO_DEVICE, errors::DeviceIoError},
        {__LINE__, ERROR_GEN_FAILURE, errors::DeviceIoError},
        {__LINE__, ERROR_ACCESS_DENIED, errors::DeviceUnavailable},
        {__LINE__, ERROR_INVALID_PARAMETER, errors::DeviceUnavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(reportOf(c.error), c.report);
    }
}

TEST(WindowsPrinterPort, PrinterThatCannotBeOpenedIsNamedAtTheEnd) {
    WindowsFolder folder;
    const std::wstring missing = folder.file(L"no-folder\\printout");
    const std::wstring noPipe = L"\\\\.\\pipe\\quendrilvasteum-test-no-such-pipe";
    struct {
        int line;
        std::wstring printer;
        std::string said;
    } cases[] = {
        {__LINE__, missing, "\"" + utf8(missing) + "\" (no such folder)"},
        {__LINE__, noPipe, "\"" + utf8(noPipe) + "\" (no such file or device)"},
        {__LINE__, folder.path().wstring(), "\"" + utf8(folder.path().wstring()) + "\" (access denied)"},
        {__LINE__, L"", "none named (no printer)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        WindowsPrinter printer(c.printer);
        EXPECT_EQ(printer.print({"text"}), errors::DeviceUnavailable);
        EXPECT_EQ(printer.finished, std::vector<std::string>{"quendrilvasteum: cannot print to " + c.said +
                                                             "; QUENDRILVASTEUM_PRINTER names the printer: a file or "
                                                             "a device such as LPT1"});
    }
}

}  // namespace
