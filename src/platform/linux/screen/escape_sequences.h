// The control sequences the program sends the terminal, each named once.
//
// The fixed ones are constants; the ones that take numbers append themselves
// to any output that takes a character and a string_view with +=, so the
// renderer's buffer and a short sequence on the stack build them alike.
// Numbers go out in decimal with std::to_chars, a parameter of 1 (the
// default) left out where the terminal allows it.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>

namespace platform::linux_host::escape {

// A short control sequence, built in place: the candidates of a cursor motion,
// a colour change kept ready, the put-back string the signal handlers write
// (a constant, so nothing is built while a handler runs).
class ShortSequence {
public:
    constexpr ShortSequence& operator+=(char c) {
        bytes_[size_++] = c;
        return *this;
    }
    constexpr ShortSequence& operator+=(std::string_view text) {
        for (char c : text) bytes_[size_++] = c;
        return *this;
    }
    constexpr std::size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr const char* data() const { return bytes_.data(); }
    constexpr std::string_view view() const { return std::string_view(bytes_.data(), size_); }

    // Room for the longest: CSI, two numbers of 10 digits, ';' and the final.
    static constexpr std::size_t kCapacity = 32;

    // A sequence of given bytes (a terminfo string); empty when they do not fit.
    static constexpr ShortSequence of(std::string_view bytes) {
        ShortSequence sequence;
        if (bytes.size() <= kCapacity) sequence += bytes;
        return sequence;
    }

private:
    std::array<char, kCapacity> bytes_{};
    std::size_t size_ = 0;
};

// Appends a number in decimal.
template <typename Out>
void appendNumber(Out& out, int number) {
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out += std::string_view(digits, static_cast<std::size_t>(result.ptr - digits));
}

// CAN – cancels a control sequence that a write cut short.
inline constexpr std::string_view kCancel = "\x18";
// BEL – the bell.
inline constexpr std::string_view kBell = "\a";
// CR – the cursor to column 1 of its row.
inline constexpr std::string_view kCarriageReturn = "\r";
// CR LF – the cursor to column 1 of the next row (a scroll at the region's bottom).
inline constexpr std::string_view kNewLine = "\r\n";
// LF – the cursor down a row; at the bottom of the scroll region, the region scrolls up.
inline constexpr std::string_view kLineFeed = "\n";
// DECSC – saves the cursor position (ESC 7, the ESC in octal).
inline constexpr std::string_view kSaveCursor = "\0337";
// DECRC – restores the saved cursor position (ESC 8).
inline constexpr std::string_view kRestoreCursor = "\0338";
// DECTCEM off – hides the cursor.
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
// DECTCEM on – shows the cursor.
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
// DECSCUSR 4 – a steady underline cursor.
inline constexpr std::string_view kUnderlineCursor = "\x1b[4 q";
// DECSCUSR 2 – a steady block cursor.
inline constexpr std::string_view kBlockCursor = "\x1b[2 q";
// DECSCUSR 0 – the terminal's own cursor shape.
inline constexpr std::string_view kDefaultCursor = "\x1b[0 q";
// DECSTBM without margins – the whole screen as scroll region; the cursor goes home.
inline constexpr std::string_view kWholeScrollRegion = "\x1b[r";
// ED 0 – erases from the cursor to the end of the display, in the background in force.
inline constexpr std::string_view kEraseBelow = "\x1b[J";
// EL 0 – erases from the cursor to the end of the line, in the background in force.
inline constexpr std::string_view kEraseLineRight = "\x1b[K";
// SGR 0 – the terminal's own colours and no attributes.
inline constexpr std::string_view kDefaultRendition = "\x1b[0m";
// CSI – opens a control sequence (of SGR parameters, for one).
inline constexpr std::string_view kControlSequence = "\x1b[";
// The final byte of SGR – select graphic rendition.
inline constexpr char kRenditionFinal = 'm';

// CUP – the cursor to a row and column (home and column 1 have short forms).
template <typename Out>
void cursorPosition(Out& out, int row, int column) {
    out += kControlSequence;
    if (row != 1 || column != 1) {
        appendNumber(out, row);
        if (column != 1) {
            out += ';';
            appendNumber(out, column);
        }
    }
    out += 'H';
}

// CUF / CUB – the cursor a number of columns right (positive) or left.
template <typename Out>
void cursorColumns(Out& out, int columns) {
    out += kControlSequence;
    const int count = columns < 0 ? -columns : columns;
    if (count != 1) appendNumber(out, count);
    out += columns > 0 ? 'C' : 'D';
}

// OSC 12 – sets the cursor's colour (rgb:aa/aa/aa, or a number of the
// terminal's palette where it takes one), ended by BEL.
template <typename Out>
void cursorColor(Out& out, std::string_view color) {
    out += "\x1b]12;";
    out += color;
    out += kBell;
}

// OSC 10 – sets the default foreground (rgb:aa/aa/aa), ended by BEL.
template <typename Out>
void defaultForeground(Out& out, std::string_view color) {
    out += "\x1b]10;";
    out += color;
    out += kBell;
}

// The window's rows from a row down erased in the colours in force: ED
// from the row's first column. ED from home would have tmux copy the whole
// screen into its history first, so from the top row that row goes by EL
// and the rest by ED from the second.
template <typename Out>
void eraseRowsFrom(Out& out, int windowRow) {
    if (windowRow == 1) {
        cursorPosition(out, 1, 1);
        out += kEraseLineRight;
        windowRow = 2;
    }
    cursorPosition(out, windowRow, 1);
    out += kEraseBelow;
}

// DECSTBM – sets the scroll region to rows top..bottom of a screen of a
// height (the whole screen without margins); the cursor goes home.
template <typename Out>
void scrollRegion(Out& out, int top, int bottom, int height) {
    if (top == 1 && bottom == height) {
        out += kWholeScrollRegion;
        return;
    }
    out += kControlSequence;
    appendNumber(out, top);
    out += ';';
    appendNumber(out, bottom);
    out += 'r';
}

// What a signal sends to take the terminal back, before the cursor's own
// style and colour (which depend on the terminal: put_back_string.h): CAN ends
// any control sequence a write cut short; then DECSTBM without margins between
// DECSC and DECRC, so the cursor stays where it is; the terminal's own colours
// (SGR 0); the cursor shown (DECTCEM).
inline constexpr ShortSequence kPutBack = [] {
    ShortSequence sequence;
    for (const std::string_view part :
         {kCancel, kSaveCursor, kWholeScrollRegion, kRestoreCursor, kDefaultRendition, kShowCursor})
        sequence += part;
    return sequence;
}();

}  // namespace platform::linux_host::escape
