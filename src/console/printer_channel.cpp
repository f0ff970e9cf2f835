#include "console/printer_channel.h"

#include "console/critical_error.h"
#include "console/run_time_error.h"

namespace console {

namespace {

// Unsent bytes are handed over once they reach this many.
constexpr std::size_t kBlockSize = 16 * 1024;

constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kFirstPrintable = 0x20;

}  // namespace

void PrinterChannel::raiseFor(const platform::DosStatus& status, std::source_location where) {
    if (status.critical) raiseCriticalError(status, dos_.version(), where);
    raiseRunTimeError(errors::DeviceUnavailable, where);
}

void PrinterChannel::openPrinter(std::source_location where) {
    const platform::DosStatus opened = port_.open();
    if (!opened.succeeded()) raiseFor(opened, where);
    open_ = true;
}

void PrinterChannel::sendByte(std::uint8_t byte) {
    if (byte == kLineFeed && afterCr_) {
        // Sent already, with its CR.
        afterCr_ = false;
        return;
    }
    unsent_ += static_cast<char>(byte);
    afterCr_ = false;
    if (byte == kCarriageReturn) {
        printerColumn_ = 0;
        unsent_ += static_cast<char>(kLineFeed);
        afterCr_ = true;
    } else if (byte >= kFirstPrintable && ++printerColumn_ >= printerWidth) {
        sendByte(kCarriageReturn);
    }
}

void PrinterChannel::printerWriteLine(std::string_view text, std::source_location where) {
    if (!open_) openPrinter(where);
    for (char byte : text) sendByte(static_cast<std::uint8_t>(byte));
    sendByte(kCarriageReturn);
    sendByte(kLineFeed);
    if (unsent_.size() >= kBlockSize) flush(where);
}

void PrinterChannel::flush(std::source_location where) {
    if (unsent_.empty()) return;
    const platform::DosStatus written = port_.write(unsent_);
    // A printer that failed is not given the same bytes again at the close.
    unsent_.clear();
    if (!written.succeeded()) raiseFor(written, where);
}

std::optional<std::string> PrinterChannel::close() {
    if (!open_) return std::nullopt;
    open_ = false;
    unsent_.clear();
    return port_.close();
}

}  // namespace console
