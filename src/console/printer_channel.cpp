#include "console/printer_channel.h"

#include <algorithm>
#include <cstring>

#include "console/critical_error.h"
#include "console/run_time_error.h"

namespace console {

namespace {

// Unsent bytes are handed over once they reach this many.
constexpr std::size_t kBlockSize = 64 * 1024;

constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kFirstPrintable = 0x20;

// How many bytes of 20h or above a text holds: eight bytes at a time, a byte
// counting when any of its top three bits is set.
std::size_t printableCount(std::string_view text) {
    constexpr std::uint64_t lowBits = 0x0101010101010101u;
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        // One bit a byte, then their sum in the top byte.
        const std::uint64_t marks = ((word >> 5) | (word >> 6) | (word >> 7)) & lowBits;
        count += static_cast<std::size_t>((marks * lowBits) >> 56);
    }
    for (; i < text.size(); ++i) count += static_cast<std::uint8_t>(text[i]) >= kFirstPrintable ? 1 : 0;
    return count;
}

}  // namespace

void PrinterChannel::raiseFor(const platform::DosStatus& status, CallSite where) {
    if (status.critical) raiseCriticalError(status, dos_.version(), where);
    raiseRunTimeError(errors::DeviceUnavailable, where);
}

void PrinterChannel::openPrinter(CallSite where) {
    const platform::DosStatus opened = port_.open();
    if (!opened.succeeded()) raiseFor(opened, where);
    open_ = true;
    unsent_.reserve(kBlockSize + 1024);
}

void PrinterChannel::sendLineControl(std::uint8_t byte) {
    if (byte == kLineFeed && afterCr_) {
        // Sent already, with its CR.
        afterCr_ = false;
        return;
    }
    unsent_ += static_cast<char>(byte);
    afterCr_ = byte == kCarriageReturn;
    if (afterCr_) {
        printerColumn_ = 0;
        unsent_ += static_cast<char>(kLineFeed);
    }
}

void PrinterChannel::sendRun(std::string_view run) {
    const auto printable = [](char c) { return static_cast<std::uint8_t>(c) >= kFirstPrintable; };
    while (!run.empty()) {
        const std::size_t room = printerWidth - printerColumn_;
        const std::size_t counted = printableCount(run);
        // The bytes up to the break, when the run reaches it.
        std::size_t taken = run.size();
        if (counted >= room) {
            taken = room;
            if (counted != run.size())
                for (std::size_t seen = 0, i = 0; i < run.size(); ++i)
                    if (printable(run[i]) && ++seen == room) {
                        taken = i + 1;
                        break;
                    }
        }
        unsent_.append(run.substr(0, taken));
        afterCr_ = false;
        printerColumn_ = static_cast<std::uint8_t>(printerColumn_ + std::min(counted, room));
        // The break after the 80th printable byte.
        if (printerColumn_ >= printerWidth) sendLineControl(kCarriageReturn);
        run.remove_prefix(taken);
    }
}

void PrinterChannel::printerWriteLine(std::string_view text, CallSite where) {
    if (!open_) openPrinter(where);
    while (!text.empty()) {
        const std::size_t control = std::min(text.find('\r'), text.find('\n'));
        sendRun(text.substr(0, control));
        if (control == std::string_view::npos) break;
        sendLineControl(static_cast<std::uint8_t>(text[control]));
        text.remove_prefix(control + 1);
    }
    sendLineControl(kCarriageReturn);
    sendLineControl(kLineFeed);
    if (unsent_.size() >= kBlockSize) flush(where);
}

void PrinterChannel::flush(CallSite where) {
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
