// The printer channel: the one channel to the printer for the whole run. It is
// opened by the first printed line and stays open, with its column, until the
// channels are closed at the program's end; several printer listings share it.
//
// Bytes go to the printer unchanged. A byte of 20h or above (80h to FFh too)
// counts one column, a CR sets the column to 0 and brings its LF at once, and
// after the 80th printable byte of a line a CR (and so its LF) breaks it. A
// line ends with a CR; the LF of that CR LF pair is not sent a second time, so
// every line ends in exactly 0Dh 0Ah.
//
// The bytes are handed to the printer in whole blocks of 64 KiB, page-aligned,
// and whatever is left when a listing ends (flush), so the printer has every
// line of a listing before the program goes on.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/call_site.h"
#include "platform/dos.h"
#include "platform/printer_port.h"

namespace console {

class PrinterChannel {
public:
    static constexpr std::uint8_t printerWidth = 80;
    // Whole pages, so that a file printed to is written a page at a time.
    static constexpr std::size_t blockSize = 64 * 1024;
    static constexpr std::size_t blockAlignment = 4096;

    PrinterChannel(platform::PrinterPort& port, platform::Dos& dos) : port_(port), dos_(dos) {}

    // Prints one line: the text, broken after every 80 printable bytes, and CR LF.
    void printerWriteLine(std::string_view text, CallSite where = CallSite::current());
    // Hands the printer every byte not yet sent.
    void flush(CallSite where = CallSite::current());
    // Closes the printer if it was opened, dropping bytes not yet sent (flush
    // first). Gives the port's message about failed printing, if any.
    std::optional<std::string> close();

    bool isOpen() const { return open_; }
    std::uint8_t printerColumn() const { return printerColumn_; }

private:
    struct BlockDelete {
        void operator()(char* block) const;
    };

    void openPrinter(CallSite where);
    // Bytes into the block; each block that fills is handed over.
    void put(std::string_view bytes, CallSite where) {
        if (bytes.size() >= blockSize - fill_) return putAcrossBlocks(bytes, where);
        std::memcpy(block_.get() + fill_, bytes.data(), bytes.size());
        fill_ += bytes.size();
    }
    void putAcrossBlocks(std::string_view bytes, CallSite where);
    // The usual line in one pass, when it can be: false, with nothing put, when not.
    bool putWholeLine(std::string_view text);
    // A byte below 20h: a CR, which brings its LF at once; an LF, not sent
    // again right after a CR; any other, sent without moving the column.
    void sendControl(char byte, CallSite where);
    void handOver(CallSite where);
    [[noreturn]] void raiseFor(const platform::DosStatus& status, CallSite where);

    platform::PrinterPort& port_;
    platform::Dos& dos_;
    bool open_ = false;
    std::uint8_t printerColumn_ = 0;
    bool afterCr_ = false;
    std::unique_ptr<char[], BlockDelete> block_;
    std::size_t fill_ = 0;
};

}  // namespace console
