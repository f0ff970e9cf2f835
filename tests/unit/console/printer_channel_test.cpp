// The printer channel on the in-memory printer: the bytes and line breaks of
// printed lines, the one channel shared by every listing, and the failures.
#include "console/printer_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "console/channels.h"
#include "console/critical_error.h"
#include "console/endings.h"
#include "console/run_time_error.h"
#include "support/memory_platform.h"

namespace {

using platform::CriticalError;
using platform::DosStatus;
using testing_support::MemoryPlatform;
namespace critical = platform::critical_codes;

class PrinterChannelTest : public ::testing::Test {
protected:
    MemoryPlatform machine;
    console::Channels channels{machine.platform};

    // What the printer got for some lines, flushed.
    std::string printed(std::initializer_list<std::string> lines) {
        for (const std::string& line : lines) channels.printerWriteLine(line);
        channels.flushPrinter();
        return machine.printer.printed;
    }

    int errorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const console::RunTimeErrorRaised& raised) {
            return raised.error.number;
        }
        return 0;
    }
};

std::string highBytes() {
    std::string bytes;
    for (int b = 0x80; b <= 0xFF; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST_F(PrinterChannelTest, LinesAndBreaks) {
    const std::string a79(79, 'a'), a80(80, 'a'), a81(81, 'a'), a100(100, 'a'), a160(160, 'a');
    const std::string high = highBytes();  // 128 printable bytes
    std::string mixed;
    for (int i = 0; i < 30; ++i)
        mixed +=
            "\x01"
            "ab\x1F";
    struct {
        int line;
        std::string text;
        std::string bytes;
    } cases[] = {
        {__LINE__, "", "\r\n"},
        {__LINE__, "phrase", "phrase\r\n"},
        {__LINE__, a79, a79 + "\r\n"},
        {__LINE__, a80, a80 + "\r\n\r\n"},
        {__LINE__, a81, a80 + "\r\na\r\n"},
        {__LINE__, a100, a80 + "\r\n" + std::string(20, 'a') + "\r\n"},
        {__LINE__, a160, a80 + "\r\n" + a80 + "\r\n\r\n"},
        {__LINE__, high, high.substr(0, 80) + "\r\n" + high.substr(80) + "\r\n"},
        // Bytes below 20h go out unchanged and take no column.
        {__LINE__, std::string(10, '\t') + a80, std::string(10, '\t') + a80 + "\r\n\r\n"},
        {__LINE__,
         "a\x1A"
         "b\x1B",
         "a\x1A"
         "b\x1B\r\n"},
        // A CR of the text brings its LF and starts the column again; an LF
        // right after it is not sent a second time, a lone LF is.
        {__LINE__, "ab\rcd", "ab\r\ncd\r\n"},
        {__LINE__, "ab\r\ncd", "ab\r\ncd\r\n"},
        {__LINE__, "ab\ncd", "ab\ncd\r\n"},
        {__LINE__, std::string(70, 'a') + "\r" + a79, std::string(70, 'a') + "\r\n" + a79 + "\r\n"},
        // Control bytes among printable ones: 60 printable in the first 120 bytes, the break after 20 more.
        {__LINE__, mixed + std::string(30, 'z'), mixed + std::string(20, 'z') + "\r\n" + std::string(10, 'z') + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        MemoryPlatform fresh;
        console::Channels own{fresh.platform};
        own.printerWriteLine(c.text);
        own.flushPrinter();
        EXPECT_EQ(fresh.printer.printed, c.bytes);
        EXPECT_EQ(own.printer().printerColumn(), 0);
    }
}

TEST_F(PrinterChannelTest, ControlByteAnywhereInALineStaysWhereItIsAndMovesNoColumn) {
    // 84 printable bytes and a control byte at every place among them: the
    // break still comes after the 80th printable byte.
    for (std::size_t at = 0; at <= 84; ++at) {
        SCOPED_TRACE(at);
        MemoryPlatform fresh;
        console::Channels own{fresh.platform};
        std::string text(84, 'p');
        text.insert(at, 1, '\x1F');
        const std::size_t breakAfter = at < 80 ? 81 : 80;
        own.printerWriteLine(text);
        own.flushPrinter();
        EXPECT_EQ(fresh.printer.printed, text.substr(0, breakAfter) + "\r\n" + text.substr(breakAfter) + "\r\n");
    }
}

// The printer's rule one byte at a time, as the channel must apply it: a
// printable byte takes a column and breaks the line after the 80th, a CR
// brings its LF at once, and an LF right after that CR is not sent again.
class BytewisePrinter {
public:
    void writeLine(std::string_view text) {
        for (const char c : text) send(c);
        send('\r');
        send('\n');
    }
    const std::string& printed() const { return printed_; }

private:
    void send(char c) {
        if (c == '\n' && afterCr_) {
            afterCr_ = false;
            return;
        }
        afterCr_ = false;
        printed_ += c;
        if (static_cast<unsigned char>(c) >= 0x20) {
            if (++column_ == 80) send('\r');
        } else if (c == '\r') {
            column_ = 0;
            printed_ += '\n';
            afterCr_ = true;
        }
    }

    std::string printed_;
    int column_ = 0;
    bool afterCr_ = false;
};

TEST_F(PrinterChannelTest, LinesOfEveryKindAcrossBlocksGiveTheBytesOfTheBytewiseRule) {
    std::string everyPrintable;
    for (int b = 0x20; b <= 0xFF; ++b) everyPrintable += static_cast<char>(b);
    const auto withControl = [](std::size_t length, std::size_t at, char control) {
        std::string text(length, 'q');
        text[at] = control;
        return text;
    };
    const std::vector<std::string> kinds = {
        "",
        "x",
        std::string(15, 'a'),
        std::string(16, 'b'),
        std::string(17, 'c'),
        std::string(79, 'd'),
        std::string(80, 'e'),
        std::string(81, 'f'),
        std::string(160, 'g'),
        everyPrintable.substr(0, 80),
        everyPrintable.substr(96, 80),  // 80h to CFh
        everyPrintable,
        withControl(80, 0, '\x1F'),
        withControl(80, 15, '\x01'),
        withControl(80, 16, '\t'),
        withControl(79, 78, '\x1A'),
        withControl(80, 79, '\x1F'),
        withControl(40, 20, '\r'),
        withControl(90, 80, '\n'),
        "\nafter a lone line feed",
        "\r\n",
    };
    BytewisePrinter expected;
    // Enough lines for several blocks, the kinds in an order that puts each
    // block's end at a different place in a different kind of line.
    for (std::size_t i = 0; i < 6000; ++i) {
        const std::string& text = kinds[(i * 7 + i / kinds.size()) % kinds.size()];
        channels.printerWriteLine(text);
        expected.writeLine(text);
    }
    channels.flushPrinter();
    ASSERT_EQ(machine.printer.printed.size(), expected.printed().size());
    EXPECT_TRUE(machine.printer.printed == expected.printed());
    ASSERT_GE(machine.printer.writeSizes.size(), 4u);
    for (std::size_t i = 0; i + 1 < machine.printer.writeSizes.size(); ++i)
        EXPECT_EQ(machine.printer.writeSizes[i], console::PrinterChannel::blockSize) << i;
    EXPECT_EQ(channels.printer().printerColumn(), 0);
}

TEST_F(PrinterChannelTest, ALineAtTheEndOfABlockGoesOnInTheNext) {
    // Every room left in the block, from none to more than a whole line and
    // its line ends, before lines that fill it, end it or pass its end.
    const std::string lines[] = {std::string(16, 'a'), std::string(79, 'b'), std::string(80, 'c'),
                                 std::string(100, 'd'), "\x01" + std::string(80, 'e')};
    for (const std::string& text : lines) {
        for (std::size_t room = 0; room <= 90; ++room) {
            SCOPED_TRACE(testing::Message() << text.size() << " bytes with " << room << " left");
            MemoryPlatform fresh;
            console::Channels own{fresh.platform};
            BytewisePrinter expected;
            const auto both = [&](const std::string& line) {
                own.printerWriteLine(line);
                expected.writeLine(line);
            };
            std::size_t left = console::PrinterChannel::blockSize - room;
            for (; left >= 160; left -= 80) both(std::string(78, 'f'));
            if (left % 2 == 1) {
                both("x");
                left -= 3;
            }
            for (; left > 0; left -= 2) both("");
            both(text);
            own.flushPrinter();
            EXPECT_TRUE(fresh.printer.printed == expected.printed());
            // A whole block first, once the bytes reach past it.
            EXPECT_EQ(fresh.printer.writeSizes.front(),
                      std::min(expected.printed().size(), console::PrinterChannel::blockSize));
        }
    }
}

TEST_F(PrinterChannelTest, OpenedByTheFirstLineAndSharedByLaterListings) {
    EXPECT_EQ(machine.printer.opens, 0);
    printed({"one", std::string(80, 'b')});
    printed({"two"});
    EXPECT_EQ(machine.printer.opens, 1);
    EXPECT_EQ(machine.printer.printed, "one\r\n" + std::string(80, 'b') + "\r\n\r\ntwo\r\n");
    EXPECT_EQ(machine.printer.closes, 0);
    channels.closeAllChannels();
    EXPECT_EQ(machine.printer.closes, 1);
    EXPECT_FALSE(channels.printer().isOpen());
}

TEST_F(PrinterChannelTest, EveryLineIsHandedOverByTheFlushAtTheEndOfAListing) {
    for (int i = 0; i < 3; ++i) channels.printerWriteLine("x");
    EXPECT_EQ(machine.printer.printed, "");
    channels.flushPrinter();
    EXPECT_EQ(machine.printer.printed, "x\r\nx\r\nx\r\n");
    // Long listings go out in whole blocks of 64 KiB before their end, the rest with the flush.
    for (int i = 0; i < 2000; ++i) channels.printerWriteLine(std::string(79, 'y'));
    const std::vector<std::size_t> beforeFlush = machine.printer.writeSizes;
    channels.flushPrinter();
    const std::vector<std::size_t>& sizes = machine.printer.writeSizes;
    EXPECT_EQ(beforeFlush, (std::vector<std::size_t>{9, 65536, 65536}));
    EXPECT_EQ(sizes, (std::vector<std::size_t>{9, 65536, 65536, 2000 * 81 - 2 * 65536}));
    EXPECT_EQ(machine.printer.printed.size(), 9u + 2000 * 81);
    EXPECT_EQ(machine.printer.printed.substr(9, 81), std::string(79, 'y') + "\r\n");
}

TEST_F(PrinterChannelTest, BreakKeyWhileThePrinterWaitsIsTheBreakEnding) {
    // The port says the break key came while it waited for the printer, at the open or a write.
    for (const bool atOpen : {true, false}) {
        SCOPED_TRACE(atOpen);
        MemoryPlatform fresh;
        console::Channels own{fresh.platform};
        if (atOpen)
            fresh.printer.openAnswer = DosStatus::breakPressed();
        else
            fresh.printer.writeAnswer = DosStatus::breakPressed();
        EXPECT_THROW(
            {
                own.printerWriteLine("text");
                own.flushPrinter();
            },
            console::BreakRequested);
        // The ending then closes the printer without waiting for it again.
        own.closeAllChannels();
        EXPECT_EQ(fresh.printer.writeSizes.size(), atOpen ? 0u : 1u);
        EXPECT_EQ(fresh.printer.printed, "");
    }
}

TEST_F(PrinterChannelTest, NothingIsOpenedWithoutAPrintedLineAndCloseSendsNothing) {
    channels.flushPrinter();
    channels.closeAllChannels();
    EXPECT_EQ(machine.printer.opens, 0);
    EXPECT_EQ(machine.printer.closes, 0);
    channels.printerWriteLine("pending");
    channels.closeAllChannels();
    EXPECT_EQ(machine.printer.printed, "pending\r\n");
    EXPECT_EQ(machine.printer.closes, 1);
}

TEST_F(PrinterChannelTest, FailuresOfOpenAndWrite) {
    const auto device = [](std::uint8_t code) { return DosStatus::criticalError(CriticalError{false, code}); };
    struct {
        int line;
        DosStatus open;
        std::optional<DosStatus> write;
        int error;
    } cases[] = {
        {__LINE__, DosStatus::failed(platform::dos_errors::FileNotFound), std::nullopt,
         console::errors::DeviceUnavailable},
        {__LINE__, DosStatus::failed(platform::dos_errors::AccessDenied), std::nullopt,
         console::errors::DeviceUnavailable},
        {__LINE__, device(critical::NotReady), std::nullopt, console::errors::DeviceTimeout},
        {__LINE__, device(critical::OutOfPaper), std::nullopt, console::errors::OutOfPaper},
        {__LINE__, device(critical::GeneralFailure), std::nullopt, console::errors::DeviceIoError},
        {__LINE__, DosStatus::ok(), DosStatus::failed(platform::dos_errors::AccessDenied),
         console::errors::DeviceUnavailable},
        {__LINE__, DosStatus::ok(), device(critical::NotReady), console::errors::DeviceTimeout},
        {__LINE__, DosStatus::ok(), device(critical::OutOfPaper), console::errors::OutOfPaper},
        {__LINE__, DosStatus::ok(), device(critical::WriteFault), console::errors::DeviceFault},
        {__LINE__, DosStatus::ok(), device(critical::GeneralFailure), console::errors::DeviceIoError},
        {__LINE__, DosStatus::ok(), device(critical::UnknownUnit), console::errors::DeviceUnavailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        MemoryPlatform fresh;
        console::Channels own{fresh.platform};
        fresh.printer.openAnswer = c.open;
        fresh.printer.writeAnswer = c.write;
        EXPECT_EQ(errorOf([&] {
                      own.printerWriteLine("text");
                      own.flushPrinter();
                  }),
                  c.error);
        EXPECT_EQ(fresh.printer.printed, "");
        // The ending closes an opened printer without sending the failed bytes again.
        own.closeAllChannels();
        EXPECT_EQ(fresh.printer.closes, c.open.succeeded() ? 1 : 0);
        EXPECT_EQ(fresh.printer.writeSizes.size(), c.write ? 1u : 0u);
    }
}

TEST_F(PrinterChannelTest, MessageOfAFailedPrintGoesToStandardErrorAtTheClose) {
    machine.printer.closeMessage = "quendrilvasteum: the print command \"lp\" failed (exit status 1)";
    printed({"x"});
    EXPECT_TRUE(machine.streams.errors.empty());
    channels.closeAllChannels();
    ASSERT_EQ(machine.streams.errors.size(), 1u);
    EXPECT_EQ(machine.streams.errors[0], *machine.printer.closeMessage);
    EXPECT_EQ(machine.streams.output, "");
}

TEST(CriticalErrors, SharingViolationComesFirstUnderDos3) {
    const DosStatus sharing{0, platform::dos_errors::SharingViolation, CriticalError{true, critical::GeneralFailure}};
    EXPECT_EQ(console::criticalErrorNumber(*sharing.critical, sharing, {5, 0}), console::errors::PermissionDenied);
    EXPECT_EQ(console::criticalErrorNumber(*sharing.critical, sharing, {2, 11}), console::errors::DeviceIoError);
}

}  // namespace
