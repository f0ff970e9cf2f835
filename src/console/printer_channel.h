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
// The bytes are handed to the printer in blocks of whole lines, and whatever
// is left when a listing ends (flush), so the printer has every line of a
// listing before the program goes on.
#pragma once

#include <cstdint>
#include <optional>
#include "console/call_site.h"
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/printer_port.h"

namespace console {

class PrinterChannel {
public:
    static constexpr std::uint8_t printerWidth = 80;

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
    void openPrinter(CallSite where);
    // A CR, which brings its LF at once, or an LF, not sent again right after a CR.
    void sendLineControl(std::uint8_t byte);
    // Bytes without CR or LF among them, broken after the 80th printable one.
    void sendRun(std::string_view run);
    [[noreturn]] void raiseFor(const platform::DosStatus& status, CallSite where);

    platform::PrinterPort& port_;
    platform::Dos& dos_;
    bool open_ = false;
    std::uint8_t printerColumn_ = 0;
    bool afterCr_ = false;
    std::string unsent_;
};

}  // namespace console
