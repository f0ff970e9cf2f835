#include "console/printer_channel.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "console/critical_error.h"
#include "console/endings.h"
#include "console/run_time_error.h"

namespace console {

namespace {

constexpr std::align_val_t kBlockAlignment{PrinterChannel::blockAlignment};

constexpr char kCarriageReturn = 0x0D;
constexpr char kLineFeed = 0x0A;
constexpr std::uint8_t kFirstPrintable = 0x20;

bool isControl(char c) { return static_cast<std::uint8_t>(c) < kFirstPrintable; }

// Sixteen bytes, compared all at once (SIMD where the machine has it).
// Measured by bench/printer_listing.py (medians of 61 runs in turn with the
// shell's cat): 0.82-0.92 of cat with the whole-line copy and the sixteen-byte
// search, 0.93-1.14 without the copy, 1.11-1.19 byte by byte (target 1.2).
using SixteenBytes = std::uint8_t __attribute__((vector_size(16)));

SixteenBytes sixteenAt(const char* bytes) {
    SixteenBytes sixteen;
    std::memcpy(&sixteen, bytes, 16);
    return sixteen;
}

bool anyControl(SixteenBytes bytes) {
    constexpr SixteenBytes kLastControl = {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F,
                                           0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F};
    const SixteenBytes controls = reinterpret_cast<SixteenBytes>(bytes <= kLastControl);
    std::uint64_t halves[2];
    std::memcpy(halves, &controls, 16);
    return (halves[0] | halves[1]) != 0;
}

// How many bytes at the start of the text are printable: sixteen at a time
// while none of them is a control byte, then byte by byte.
std::size_t printableRun(std::string_view text) {
    std::size_t i = 0;
    while (i + 16 <= text.size() && !anyControl(sixteenAt(text.data() + i))) i += 16;
    return static_cast<std::size_t>(std::find_if(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), isControl) -
                                    text.begin());
}

// The same, copying the text to out on the way: the one pass over a line
// that both finds its control bytes and puts it in the block. Bytes after
// the first control byte may be copied too; out has room for the whole text.
std::size_t copyPrintable(std::string_view text, char* out) {
    std::size_t i = 0;
    for (; i + 16 <= text.size(); i += 16) {
        const SixteenBytes bytes = sixteenAt(text.data() + i);
        std::memcpy(out + i, &bytes, 16);
        if (anyControl(bytes)) break;
    }
    for (; i < text.size(); ++i) {
        out[i] = text[i];
        if (isControl(text[i])) return i;
    }
    return i;
}

}  // namespace

void PrinterChannel::BlockDelete::operator()(char* block) const { ::operator delete[](block, kBlockAlignment); }

void PrinterChannel::raiseFor(const platform::DosStatus& status, CallSite where) {
    // The break key, pressed while the program waited for the printer.
    if (status.ctrlBreak) endOnBreak();
    if (status.critical) raiseCriticalError(status, dos_.version(), where);
    raiseRunTimeError(errors::DeviceUnavailable, where);
}

void PrinterChannel::openPrinter(CallSite where) {
    const platform::DosStatus opened = port_.open();
    if (!opened.succeeded()) raiseFor(opened, where);
    open_ = true;
    if (!block_) block_.reset(static_cast<char*>(::operator new[](blockSize, kBlockAlignment)));
    fill_ = 0;
}

void PrinterChannel::putAcrossBlocks(std::string_view bytes, CallSite where) {
    while (!bytes.empty()) {
        const std::size_t taken = std::min(bytes.size(), blockSize - fill_);
        std::memcpy(block_.get() + fill_, bytes.data(), taken);
        fill_ += taken;
        bytes.remove_prefix(taken);
        if (fill_ == blockSize) handOver(where);
    }
}

void PrinterChannel::sendControl(char byte, CallSite where) {
    if (byte == kLineFeed && afterCr_) {
        // Sent already, with its CR.
        afterCr_ = false;
        return;
    }
    afterCr_ = byte == kCarriageReturn;
    if (afterCr_) {
        printerColumn_ = 0;
        put("\r\n", where);
    } else {
        put(std::string_view(&byte, 1), where);
    }
}

inline bool PrinterChannel::putWholeLine(std::string_view text) {
    // A line that starts a printed line, fits the width and the block, and
    // has no control byte: its bytes and CR LF, and after the 80th byte the
    // break's CR LF too, copied into the block as they are found printable.
    // Its figure (bench/printer_listing.py) is beside SixteenBytes above.
    if (printerColumn_ != 0 || afterCr_ || text.size() > printerWidth || blockSize - fill_ < text.size() + 4)
        return false;
    char* out = block_.get() + fill_;
    if (copyPrintable(text, out) != text.size()) return false;
    std::memcpy(out + text.size(), "\r\n\r\n", 4);
    fill_ += text.size() + (text.size() == printerWidth ? 4 : 2);
    return true;
}

void PrinterChannel::printerWriteLine(std::string_view text, CallSite where) {
    if (!open_) openPrinter(where);
    if (putWholeLine(text)) {
        if (fill_ == blockSize) handOver(where);
        return;
    }
    while (!text.empty()) {
        // The printable bytes up to the next control byte or the break, whichever comes first.
        const std::size_t room = printerWidth - printerColumn_;
        const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), room));
        const std::size_t printable = printableRun(text.substr(0, static_cast<std::size_t>(end - text.begin())));
        if (printable > 0) {
            put(text.substr(0, printable), where);
            afterCr_ = false;
            printerColumn_ = static_cast<std::uint8_t>(printerColumn_ + printable);
            text.remove_prefix(printable);
        }
        if (printerColumn_ == printerWidth) {
            // The break after the 80th printable byte.
            sendControl(kCarriageReturn, where);
        } else if (!text.empty()) {
            sendControl(text.front(), where);
            text.remove_prefix(1);
        }
    }
    sendControl(kCarriageReturn, where);
    sendControl(kLineFeed, where);
}

void PrinterChannel::handOver(CallSite where) {
    const platform::DosStatus written = port_.write(std::string_view(block_.get(), fill_));
    // A printer that failed is not given the same bytes again at the close.
    fill_ = 0;
    if (!written.succeeded()) raiseFor(written, where);
}

void PrinterChannel::flush(CallSite where) {
    if (open_ && fill_ > 0) handOver(where);
}

std::optional<std::string> PrinterChannel::close() {
    if (!open_) return std::nullopt;
    open_ = false;
    fill_ = 0;
    return port_.close();
}

}  // namespace console
