// A small model of a terminal, for the renderer's tests: it takes the bytes
// the renderer sends (the glyphs in UTF-8 or ASCII, the control sequences the
// renderer uses, with and without back colour erase, with and without the
// wrap after the last column) and keeps the screen and the cursor they make.
// Anything else in the bytes is a fault, as is anything whose effect differs
// between terminals: a character after the last column where the terminal
// is not known to wrap, a wrap that scrolls.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/display_memory.h"
#include "platform/linux/terminal_capabilities.h"

namespace renderer_testing {

using platform::CursorShape;
using platform::linux_host::TerminalCapabilities;

constexpr int kDefaultColour = -1;  // the terminal's own colour, which may be anything

// A terminal that understands what the renderer sends. Colours are kept as
// the DOS colour numbers they stand for.
class TerminalModel {
public:
    struct Cell {
        char32_t glyph = U' ';
        int foreground = kDefaultColour;
        int background = kDefaultColour;
    };

    TerminalModel(int width, int height, TerminalCapabilities capabilities)
        : width_(width),
          height_(height),
          capabilities_(capabilities),
          cells_(static_cast<std::size_t>(width * height)),
          bottom_(height) {}

    void take(std::string_view bytes) {
        for (char c : bytes) takeByte(static_cast<unsigned char>(c));
    }

    const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    bool cursorShown() const { return cursorShown_; }
    int cursorStyle() const { return cursorStyle_; }
    // What went wrong in the bytes, if anything (an unknown sequence, a wrap
    // the terminal is not known to make, a wrap that scrolls).
    const std::optional<std::string>& fault() const { return fault_; }
    // How many times a character went on at the next row by the wrap.
    int wraps() const { return wraps_; }

private:
    std::size_t index(int row, int column) const { return static_cast<std::size_t>((row - 1) * width_ + column - 1); }

    void takeByte(unsigned char byte) {
        if (inSequence_) {
            sequence_ += static_cast<char>(byte);
            if (byte >= 0x40 && byte <= 0x7E && sequence_.size() > 1) {
                carryOut(sequence_);
                inSequence_ = false;
            }
            return;
        }
        if (utf8Left_ > 0) {
            glyph_ = (glyph_ << 6) | (byte & 0x3F);
            if (--utf8Left_ == 0) put(glyph_);
            return;
        }
        switch (byte) {
            case 0x1B:
                inSequence_ = true;
                sequence_.clear();
                return;
            case '\r':
                column_ = 1;
                wrapPending_ = false;
                return;
            case '\n':
                lineFeed();
                return;
            case '\a':
                return;
        }
        if (byte < 0x20 || byte == 0x7F) return fail("control byte " + std::to_string(byte));
        if (byte < 0x80) return put(byte);
        if (!capabilities_.utf8) return fail("a byte above 7Fh outside UTF-8");
        utf8Left_ = byte >= 0xE0 ? 2 : 1;
        glyph_ = byte & (byte >= 0xE0 ? 0x0F : 0x1F);
    }

    void fail(const std::string& what) {
        if (!fault_) fault_ = what;
    }

    void put(char32_t glyph) {
        if (wrapPending_) {
            // The terminal wraps first where it is known to, without scrolling.
            if (!capabilities_.wrapsAfterLastColumn) return fail("a character written after the last column");
            if (sequenceWhileWrapWaits_) return fail("a wrap relied on across a control sequence");
            if (row_ == bottom_ || row_ == height_) return fail("a wrap that scrolls");
            ++row_;
            column_ = 1;
            wrapPending_ = false;
            ++wraps_;
        }
        cells_[index(row_, column_)] = Cell{glyph, foreground_, background_};
        if (column_ == width_) {
            wrapPending_ = true;
            sequenceWhileWrapWaits_ = false;
        } else {
            ++column_;
        }
    }

    void lineFeed() {
        wrapPending_ = false;
        if (row_ == bottom_) {
            for (int row = top_; row < bottom_; ++row)
                for (int column = 1; column <= width_; ++column) cells_[index(row, column)] = cell(row + 1, column);
            eraseRow(bottom_, 1);
        } else if (row_ < height_) {
            ++row_;
        }
    }

    Cell blank() const {
        return Cell{U' ', kDefaultColour, capabilities_.backColorErase ? background_ : kDefaultColour};
    }
    void eraseRow(int row, int fromColumn) {
        for (int column = fromColumn; column <= width_; ++column) cells_[index(row, column)] = blank();
    }

    static std::vector<int> numbers(const std::string& parameters) {
        std::vector<int> result;
        int value = -1;
        for (char c : parameters) {
            if (c == ';') {
                result.push_back(value);
                value = -1;
            } else {
                value = (value < 0 ? 0 : value * 10) + (c - '0');
            }
        }
        result.push_back(value);
        return result;
    }

    void carryOut(const std::string& sequence) {
        if (sequence.empty() || sequence[0] != '[') return fail("ESC " + sequence);
        const char final = sequence.back();
        std::string parameters = sequence.substr(1, sequence.size() - 2);
        // The cursor's look and the colours leave the cursor where it is,
        // waiting for a wrap too; but terminals differ on whether the wait
        // outlasts them, so a wrap after one of them is a fault.
        if (wrapPending_) sequenceWhileWrapWaits_ = true;
        if (parameters == "?25" && (final == 'l' || final == 'h')) {
            cursorShown_ = final == 'h';
            return;
        }
        if (final == 'q' && !parameters.empty() && parameters.back() == ' ') {
            cursorStyle_ = numbers(parameters.substr(0, parameters.size() - 1))[0];
            return;
        }
        const std::vector<int> n = numbers(parameters);
        if (final == 'm') return setColours(n);
        auto parameter = [&n](std::size_t i, int otherwise) { return i < n.size() && n[i] >= 0 ? n[i] : otherwise; };
        wrapPending_ = false;
        switch (final) {
            case 'H':
                row_ = std::clamp(parameter(0, 1), 1, height_);
                column_ = std::clamp(parameter(1, 1), 1, width_);
                return;
            case 'C':
                column_ = std::min(column_ + parameter(0, 1), width_);
                return;
            case 'D':
                column_ = std::max(column_ - parameter(0, 1), 1);
                return;
            case 'r':
                top_ = parameter(0, 1);
                bottom_ = parameter(1, height_);
                row_ = column_ = 1;
                return;
            case 'K':
                eraseRow(row_, column_);
                return;
            case 'J':
                eraseRow(row_, column_);
                for (int row = row_ + 1; row <= height_; ++row) eraseRow(row, 1);
                return;
        }
        fail("CSI " + sequence);
    }

    void setColours(const std::vector<int>& n) {
        for (std::size_t i = 0; i < n.size(); ++i) {
            const int code = n[i] < 0 ? 0 : n[i];
            if (code == 0) {
                foreground_ = background_ = kDefaultColour;
            } else if ((code == 38 || code == 48) && i + 4 < n.size() && n[i + 1] == 2) {
                const int colour = vgaColour(n[i + 2], n[i + 3], n[i + 4]);
                (code == 38 ? foreground_ : background_) = colour;
                i += 4;
            } else if (code >= 30 && code <= 37) {
                foreground_ = dosOf(code - 30);
            } else if (code >= 90 && code <= 97) {
                foreground_ = 8 + dosOf(code - 90);
            } else if (code >= 40 && code <= 47) {
                background_ = dosOf(code - 40);
            } else {
                fail("SGR " + std::to_string(code));
            }
        }
    }

    // The DOS number of a terminal colour 0 to 7 (red and blue change places).
    static int dosOf(int terminal) {
        constexpr std::array<int, 8> kDos{0, 4, 2, 6, 1, 5, 3, 7};
        return kDos[static_cast<std::size_t>(terminal)];
    }
    int vgaColour(int red, int green, int blue) {
        static constexpr std::array<std::array<int, 3>, 16> kVga{{{0x00, 0x00, 0x00},
                                                                  {0x00, 0x00, 0xAA},
                                                                  {0x00, 0xAA, 0x00},
                                                                  {0x00, 0xAA, 0xAA},
                                                                  {0xAA, 0x00, 0x00},
                                                                  {0xAA, 0x00, 0xAA},
                                                                  {0xAA, 0x55, 0x00},
                                                                  {0xAA, 0xAA, 0xAA},
                                                                  {0x55, 0x55, 0x55},
                                                                  {0x55, 0x55, 0xFF},
                                                                  {0x55, 0xFF, 0x55},
                                                                  {0x55, 0xFF, 0xFF},
                                                                  {0xFF, 0x55, 0x55},
                                                                  {0xFF, 0x55, 0xFF},
                                                                  {0xFF, 0xFF, 0x55},
                                                                  {0xFF, 0xFF, 0xFF}}};
        for (std::size_t colour = 0; colour < kVga.size(); ++colour)
            if (kVga[colour] == std::array<int, 3>{red, green, blue}) return static_cast<int>(colour);
        fail("a colour outside the VGA palette");
        return kDefaultColour;
    }

    int width_;
    int height_;
    TerminalCapabilities capabilities_;
    std::vector<Cell> cells_;
    int row_ = 1;
    int column_ = 1;
    bool wrapPending_ = false;  // a character went into the last column; the next one wraps
    bool sequenceWhileWrapWaits_ = false;
    int top_ = 1;
    int bottom_;
    int foreground_ = kDefaultColour;
    int background_ = kDefaultColour;
    bool cursorShown_ = true;
    int cursorStyle_ = 0;
    bool inSequence_ = false;
    std::string sequence_;
    int utf8Left_ = 0;
    char32_t glyph_ = 0;
    std::optional<std::string> fault_;
    int wraps_ = 0;
};

// The glyph the terminal should show for a cell's byte.
inline char32_t expectedGlyph(std::uint8_t byte, bool utf8) {
    const char32_t glyph = platform::glyphOf(byte);
    if (utf8 || (glyph >= 0x20 && glyph < 0x7F)) return glyph;
    return U'?';
}

// Compares the model's screen and cursor with the display memory; the first difference, if any.
inline std::optional<std::string> differenceOf(const TerminalModel& model, const platform::DisplayMemory& memory,
                                               bool utf8) {
    for (int row = 1; row <= memory.height(); ++row) {
        for (int column = 1; column <= memory.width(); ++column) {
            const platform::Cell wanted = memory.cell(row, column);
            const TerminalModel::Cell& shown = model.cell(row, column);
            const std::string where = "row " + std::to_string(row) + ", column " + std::to_string(column);
            if (shown.glyph != expectedGlyph(wanted.character, utf8)) return where + ": another glyph";
            const bool blank = wanted.character == ' ' || wanted.character == 0;
            if (shown.background != ((wanted.attribute >> 4) & 0x07)) return where + ": another background";
            if (!blank && shown.foreground != (wanted.attribute & 0x0F)) return where + ": another foreground";
        }
    }
    const bool cursorWanted = memory.cursorShape() != CursorShape::Hidden;
    if (model.cursorShown() != cursorWanted) return std::string("the cursor shown or hidden wrongly");
    if (cursorWanted) {
        if (model.cursorRow() != memory.cursorRow() ||
            model.cursorColumn() != std::min(memory.cursorColumn(), memory.width()))
            return std::string("the cursor elsewhere");
        if (model.cursorStyle() != (memory.cursorShape() == CursorShape::Underline ? 4 : 2))
            return std::string("the cursor in another shape");
    }
    return std::nullopt;
}

}  // namespace renderer_testing
