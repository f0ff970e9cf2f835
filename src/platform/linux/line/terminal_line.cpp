#include "platform/linux/line/terminal_line.h"

#include <algorithm>

#include "platform/linux/screen/escape_sequences.h"

namespace platform::linux_host {

namespace {
// BS – the cursor one column left.
constexpr char kBackspace = '\b';
constexpr char kBlank = ' ';

char cellOf(std::string_view cells, int column) {
    return column < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(column)] : kBlank;
}
}  // namespace

void TerminalLine::setWidth(int width) {
    width_ = std::max(width, 2);
    if (static_cast<int>(cells_.size()) > width_) cells_.resize(static_cast<std::size_t>(width_));
    column_ = std::min(column_, width_);
}

bool TerminalLine::atLineStart() const {
    return column_ == 0 && std::all_of(cells_.begin(), cells_.end(), [](char c) { return c == kBlank; });
}

char TerminalLine::cellAt(int column) const { return cellOf(cells_, column); }

void TerminalLine::newRow() { cells_.clear(); }

void TerminalLine::startAfresh() {
    newRow();
    column_ = 0;
    movedOn_ = false;
}

void TerminalLine::take(std::string_view bytes, std::string* out) {
    for (char byte : bytes) {
        switch (byte) {
            case '\r':
                // Where the row went on by itself a moment ago, the line end it
                // was is not made a second time.
                if (out && !movedOn_) *out += escape::kCarriageReturn;
                column_ = 0;
                break;
            case '\n':
                if (!movedOn_) {
                    if (out) *out += escape::kLineFeed;
                    newRow();
                }
                movedOn_ = false;
                column_ = std::min(column_, width_ - 1);
                break;
            case '\a':
                if (out) *out += escape::kBell;
                movedOn_ = false;
                break;
            default:
                // Another program sends a control code as it is: it shows nothing.
                if (out || static_cast<unsigned char>(byte) >= 0x20) put(byte, out);
        }
    }
}

void TerminalLine::put(char character, std::string* out) {
    movedOn_ = false;
    if (column_ >= width_) {
        // Waiting on the last column: this character goes on the next row.
        newRow();
        column_ = 0;
    }
    if (static_cast<int>(cells_.size()) <= column_) cells_.resize(static_cast<std::size_t>(column_) + 1, kBlank);
    cells_[static_cast<std::size_t>(column_)] = character;
    ++column_;
    if (out) {
        const auto code = static_cast<std::uint8_t>(character);
        out->append(glyphs_->bytes(code).data(), glyphs_->size(code));
    }
    if (column_ < width_) return;
    if (margin_ == RightMargin::WrapsOnNextCharacter) return;
    if (margin_ == RightMargin::NotKnownToWrap && out) *out += escape::kNewLine;
    newRow();
    column_ = 0;
    movedOn_ = out != nullptr;
}

void TerminalLine::writeCells(int from, int to, std::string_view cells, std::string& out) {
    // Only up to the column before the last, so that the row never wraps.
    to = std::min(to, width_ - 1);
    for (int column = from; column < to; ++column) put(cellOf(cells, column), &out);
}

void TerminalLine::moveTo(int column, std::string& out) {
    if (column == column_) return;
    movedOn_ = false;
    if (column > column_ && column_ < width_) {
        // Right: the row's own characters written again.
        const std::string cells = cells_;
        writeCells(column_, column, cells, out);
        return;
    }
    // Left: backspaces, or a carriage return and the characters up to the
    // column again, whichever is shorter; from the last column only the latter.
    std::size_t again = 1;
    for (int c = 0; c < column; ++c) again += glyphs_->size(static_cast<std::uint8_t>(cellAt(c)));
    if (column_ < width_ && static_cast<std::size_t>(column_ - column) <= again) {
        out.append(static_cast<std::size_t>(column_ - column), kBackspace);
        column_ = column;
        return;
    }
    out += escape::kCarriageReturn;
    column_ = 0;
    const std::string cells = cells_;
    writeCells(0, column, cells, out);
}

void TerminalLine::bringTo(std::string_view target, int cursor, std::string& out) {
    const int end = std::min(std::max(static_cast<int>(cells_.size()), static_cast<int>(target.size())), width_ - 1);
    int first = 0;
    while (first < end && cellAt(first) == cellOf(target, first)) ++first;
    if (first < end) {
        int last = end - 1;
        while (cellAt(last) == cellOf(target, last)) --last;
        moveTo(first, out);
        writeCells(first, last + 1, target, out);
    }
    // A cursor waiting on the last column stays there when it is to.
    if (cursor >= width_ && column_ >= width_) return;
    moveTo(std::clamp(cursor, 0, width_ - 1), out);
}

}  // namespace platform::linux_host
