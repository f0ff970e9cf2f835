// A small model of a terminal window, for the renderer's tests: it takes the
// bytes the renderer sends (the glyphs in UTF-8 or ASCII, the control
// sequences the renderer uses, with and without back colour erase, with the
// wrap after the last column on the next character, at once, or not at all)
// and keeps the screen, the cursor and the scrollback they make.
//
// A line feed at the bottom of a scroll region whose top is the window's top
// row pushes that row into the scrollback. When the window changes size it
// does what xterm does: a window made shorter loses the rows below the
// cursor first and then pushes rows from its top into the scrollback; one
// made taller pulls the newest scrollback lines back in above; a narrower
// one cuts its rows. A terminal that rewraps its lines (tmux) moves the rows
// the same way, then at a new width rewraps every line, the scrollback's
// too: a line wider than the window (as wide as its last column written
// since it was blank) is split, lines it wrapped are joined again, and the
// window keeps the last lines, the others going up into the scrollback.
//
// Anything else in the bytes is a fault, as is anything whose effect differs
// between terminals: a character after the last column where the terminal
// is not known to wrap, a wrap that scrolls, an insert where the terminal
// cannot insert, the cursor's colour set or put
// back where the terminal is not known to take it (the Linux console prints
// it), an erase of the display from home (tmux copies the screen into its
// history first, xterm does not).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/display_memory.h"
#include "platform/linux/terminal/terminal_capabilities.h"
#include "support/utf8_of.h"
#include "unit/platform/terminal_model_colours.h"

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

    TerminalModel(int columns, int rows, TerminalCapabilities capabilities)
        : columns_(columns),
          rows_(rows),
          capabilities_(capabilities),
          window_(static_cast<std::size_t>(rows), Row(static_cast<std::size_t>(columns))),
          bottom_(rows) {}

    void take(std::string_view bytes) {
        for (char c : bytes) takeByte(static_cast<unsigned char>(c));
    }

    // The window takes a new size, moving its rows as xterm does (or tmux).
    void resize(int columns, int rows) {
        const int columnsBefore = columns_;
        if (!capabilities_.rewrapsOnResize)
            for (Row& row : window_) row.resize(static_cast<std::size_t>(columns));
        columns_ = columns;
        if (rows < rows_) {
            const int lost = rows_ - rows;
            const int below = std::min(lost, rows_ - row_);
            window_.resize(window_.size() - static_cast<std::size_t>(below));
            for (int pushed = lost - below; pushed > 0; --pushed) {
                scrollback_.push_back(window_.front());
                window_.pop_front();
                --row_;
            }
        } else {
            for (int gained = rows - rows_; gained > 0; --gained) {
                if (!scrollback_.empty()) {
                    window_.push_front(scrollback_.back());
                    if (!capabilities_.rewrapsOnResize) window_.front().resize(static_cast<std::size_t>(columns));
                    scrollback_.pop_back();
                    ++row_;
                } else {
                    window_.emplace_back(static_cast<std::size_t>(columnsBefore));
                }
            }
        }
        rows_ = rows;
        if (capabilities_.rewrapsOnResize && columns != columnsBefore) rewrap(rows);
        top_ = 1;
        bottom_ = rows;
        row_ = std::clamp(row_, 1, rows_);
        column_ = std::min(column_, columns_);
        wrapPending_ = false;
    }

    const Cell& cell(int row, int column) const {
        return window_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
    }
    // A row's glyphs in UTF-8, without its trailing blanks.
    std::string rowText(int row) const { return textOf(window_[static_cast<std::size_t>(row - 1)]); }
    std::vector<std::string> scrollback() const {
        std::vector<std::string> lines;
        for (const Row& line : scrollback_) lines.push_back(textOf(line));
        return lines;
    }
    // Lines of ASCII text in the scrollback, as an earlier session left them.
    void setScrollback(const std::vector<std::string>& lines) {
        scrollback_.clear();
        for (const std::string& text : lines) {
            Row line(static_cast<std::size_t>(columns_));
            for (std::size_t i = 0; i < text.size() && i < line.size(); ++i)
                line[i].glyph = static_cast<unsigned char>(text[i]);
            scrollback_.push_back(line);
        }
    }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    bool cursorShown() const { return cursorShown_; }
    // The last DECSCUSR parameter, -1 when none came.
    int cursorStyle() const { return cursorStyle_; }
    // The cursor colour as the last OSC 12 set it; empty when put back (OSC 112) or never set.
    const std::string& cursorColor() const { return cursorColor_; }
    // What went wrong in the bytes, if anything (an unknown sequence, a wrap
    // the terminal is not known to make, a wrap that scrolls).
    const std::optional<std::string>& fault() const { return fault_; }
    // How many times a character went on at the next row by the wrap.
    int wraps() const { return wraps_; }
    // Whether the last cell of a row cannot be sent without a scroll, so
    // that a renderer leaves it for later: a terminal that moves on after its
    // last column and cannot insert, on the bottom row of the region or window.
    bool lastCellOutOfReach(int row) const {
        return capabilities_.movesOnAfterLastColumn && capabilities_.insertCharacter.empty() &&
               (row == bottom_ || row == rows_);
    }

private:
    // A row's cells, how far it counts as written, and whether its line goes on in the next row.
    struct Row : std::vector<Cell> {
        using std::vector<Cell>::vector;
        int used = 0;
        bool wrapped = false;
    };

    // The lines of the scrollback and the window rewrapped at the window's
    // width, the cursor kept on its character; the window takes the last ones.
    void rewrap(int rows) {
        std::deque<Row> lines;
        const std::size_t cursorLine = scrollback_.size() + static_cast<std::size_t>(row_ - 1);
        std::size_t at = 0;
        int cursorPiece = 0;
        int cursorColumn = column_;
        std::vector<Row> old(scrollback_.begin(), scrollback_.end());
        old.insert(old.end(), window_.begin(), window_.end());
        while (at < old.size()) {
            // One line: the rows it wrapped onto, each whole but its last.
            std::vector<Cell> cells;
            int cursorOffset = -1;
            const std::size_t start = at;
            for (;; ++at) {
                const Row& row = old[at];
                if (at == cursorLine) cursorOffset = static_cast<int>(cells.size()) + column_ - 1;
                const bool last = !row.wrapped || at + 1 == old.size();
                const auto taken = static_cast<std::size_t>(last ? row.used : static_cast<int>(row.size()));
                cells.insert(cells.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(taken));
                if (last) break;
            }
            ++at;
            const auto width = static_cast<std::size_t>(columns_);
            if (at - start == 1 && cells.size() <= width) {
                // A line that fits stays as it is, its blanks beyond what was written too.
                Row row = old[start];
                row.resize(width);
                if (cursorOffset >= 0) cursorPiece = static_cast<int>(lines.size());
                lines.push_back(row);
                continue;
            }
            const std::size_t pieces = std::max<std::size_t>(1, (cells.size() + width - 1) / width);
            if (cursorOffset >= 0) {
                const int piece = std::min(cursorOffset / columns_, static_cast<int>(pieces) - 1);
                cursorPiece = static_cast<int>(lines.size()) + piece;
                cursorColumn = std::min(cursorOffset - piece * columns_ + 1, columns_);
            }
            for (std::size_t piece = 0; piece < pieces; ++piece) {
                Row row(width);
                const std::size_t from = piece * width;
                const std::size_t to = std::min(cells.size(), from + width);
                std::copy(cells.begin() + static_cast<std::ptrdiff_t>(from),
                          cells.begin() + static_cast<std::ptrdiff_t>(to), row.begin());
                row.used = static_cast<int>(to - from);
                row.wrapped = piece + 1 < pieces;
                lines.push_back(row);
            }
        }
        while (lines.size() < static_cast<std::size_t>(rows)) lines.emplace_back(static_cast<std::size_t>(columns_));
        const std::size_t kept = lines.size() - static_cast<std::size_t>(rows);
        scrollback_.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(kept));
        window_.assign(lines.begin() + static_cast<std::ptrdiff_t>(kept), lines.end());
        row_ = std::max(1, cursorPiece - static_cast<int>(kept) + 1);
        column_ = cursorColumn;
    }

    Cell& at(int row, int column) {
        return window_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
    }

    static std::string textOf(const Row& row) {
        std::string text;
        for (const Cell& cell : row) text += testing_support::utf8Of(cell.glyph);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    void fail(const std::string& what) {
        if (!fault_) fault_ = what;
    }

    void takeByte(unsigned char byte) {
        if (inOsc_) {
            if (byte == '\a') {
                inOsc_ = false;
                carryOutOsc();
            } else {
                osc_ += static_cast<char>(byte);
            }
            return;
        }
        if (inSequence_) {
            sequence_ += static_cast<char>(byte);
            if (sequence_ == "]") {
                inSequence_ = false;
                inOsc_ = true;
                osc_.clear();
            } else if (sequence_.size() > 1 && byte >= 0x40 && byte <= 0x7E) {
                inSequence_ = false;
                carryOut(sequence_);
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

    void put(char32_t glyph) {
        if (wrapPending_) {
            // The terminal wraps first where it is known to, without scrolling.
            if (!capabilities_.wrapsAfterLastColumn)
                return fail("a character written after the last column " + std::to_string(columns_));
            if (sequenceWhileWrapWaits_) return fail("a wrap relied on across a control sequence");
            if (row_ == bottom_ || row_ == rows_) return fail("a wrap that scrolls");
            window_[static_cast<std::size_t>(row_ - 1)].wrapped = true;
            ++row_;
            column_ = 1;
            wrapPending_ = false;
            ++wraps_;
        }
        at(row_, column_) = Cell{glyph, foreground_, background_};
        Row& written = window_[static_cast<std::size_t>(row_ - 1)];
        written.used = std::max(written.used, column_);
        if (column_ == columns_ && capabilities_.movesOnAfterLastColumn) {
            // The wrap at once: at the bottom it would scroll.
            if (row_ == bottom_ || row_ == rows_) return fail("a wrap that scrolls");
            ++row_;
            column_ = 1;
        } else if (column_ == columns_) {
            wrapPending_ = true;
            sequenceWhileWrapWaits_ = false;
        } else {
            ++column_;
        }
    }

    void lineFeed() {
        wrapPending_ = false;
        if (row_ == bottom_) {
            if (top_ == 1) scrollback_.push_back(window_.front());
            window_.erase(window_.begin() + (top_ - 1));
            window_.insert(window_.begin() + (bottom_ - 1), Row(static_cast<std::size_t>(columns_), blank()));
        } else if (row_ < rows_) {
            ++row_;
        }
    }

    Cell blank() const {
        return Cell{U' ', kDefaultColour, capabilities_.backColorErase ? background_ : kDefaultColour};
    }
    void eraseRow(int row, int fromColumn) {
        Row& cells = window_[static_cast<std::size_t>(row - 1)];
        cells.resize(static_cast<std::size_t>(columns_));
        for (int column = fromColumn; column <= columns_; ++column) at(row, column) = blank();
        if (fromColumn > 1) return;
        // Blank again, and no longer the rest of the line above, which tmux
        // then joins to it no more.
        cells.used = 0;
        cells.wrapped = false;
        Row* above = row > 1 ? &window_[static_cast<std::size_t>(row - 2)]
                             : (scrollback_.empty() ? nullptr : &scrollback_.back());
        if (above) above->wrapped = false;
    }

    // The numbers of a control sequence's parameters, -1 for one left out;
    // nothing when the parameters hold anything but digits and semicolons.
    static std::optional<std::vector<int>> numbers(const std::string& parameters) {
        std::vector<int> result;
        int value = -1;
        for (char c : parameters) {
            if (c == ';') {
                result.push_back(value);
                value = -1;
            } else if (c >= '0' && c <= '9') {
                value = (value < 0 ? 0 : value * 10) + (c - '0');
            } else {
                return std::nullopt;
            }
        }
        result.push_back(value);
        return result;
    }

    void carryOut(const std::string& sequence) {
        if (sequence[0] != '[') return fail("ESC " + sequence);
        const char final = sequence.back();
        const std::string parameters = sequence.substr(1, sequence.size() - 2);
        // The cursor's look and the colours leave the cursor where it is,
        // waiting for a wrap too; but terminals differ on whether the wait
        // outlasts them, so a wrap after one of them is a fault.
        if (wrapPending_) sequenceWhileWrapWaits_ = true;
        if (parameters == "?25" && (final == 'l' || final == 'h')) {
            cursorShown_ = final == 'h';
            return;
        }
        const bool cursorStyle = final == 'q' && !parameters.empty() && parameters.back() == ' ';
        const std::optional<std::vector<int>> parsed =
            numbers(cursorStyle ? parameters.substr(0, parameters.size() - 1) : parameters);
        if (!parsed) return fail("CSI " + sequence);
        const std::vector<int>& n = *parsed;
        if (cursorStyle) {
            cursorStyle_ = std::max(0, n[0]);
            return;
        }
        if (final == 'm') return setColours(n);
        // A parameter left out or 0 is the default, as terminals take it.
        auto parameter = [&n](std::size_t i, int otherwise) { return i < n.size() && n[i] > 0 ? n[i] : otherwise; };
        wrapPending_ = false;
        switch (final) {
            case 'H':
                row_ = std::clamp(parameter(0, 1), 1, rows_);
                column_ = std::clamp(parameter(1, 1), 1, columns_);
                return;
            case 'C':
                column_ = std::min(column_ + parameter(0, 1), columns_);
                return;
            case 'D':
                column_ = std::max(column_ - parameter(0, 1), 1);
                return;
            case 'r': {
                const int top = parameter(0, 1);
                const int bottom = parameter(1, rows_);
                // The whole window, named by no parameters, is a region even of one row.
                if ((top >= bottom && !parameters.empty()) || bottom > rows_)
                    return fail("a scroll region outside the window");
                top_ = top;
                bottom_ = bottom;
                row_ = column_ = 1;
                return;
            }
            case 'K':
                eraseRow(row_, column_);
                return;
            case '@': {
                if (capabilities_.insertCharacter.view() != "\x1b" + sequence)
                    return fail("an insert the terminal cannot make");
                Row& cells = window_[static_cast<std::size_t>(row_ - 1)];
                cells.insert(cells.begin() + (column_ - 1), blank());
                cells.pop_back();
                return;
            }
            case 'J':
                if (row_ == 1 && column_ == 1) return fail("an erase of the display from home");
                eraseRow(row_, column_);
                for (int row = row_ + 1; row <= rows_; ++row) eraseRow(row, 1);
                return;
        }
        fail("CSI " + sequence);
    }

    void carryOutOsc() {
        if (osc_.rfind("12;", 0) == 0 && !capabilities_.cursorColorSet.empty())
            cursorColor_ = osc_.substr(3);
        else if (osc_ == "112" && !capabilities_.cursorColorReset.empty())
            cursorColor_.clear();
        else
            fail("OSC " + osc_);
    }

    void setColours(const std::vector<int>& n) {
        for (std::size_t i = 0; i < n.size(); ++i) {
            const int code = n[i] < 0 ? 0 : n[i];
            if (code == 0) {
                foreground_ = background_ = kDefaultColour;
            } else if ((code == 38 || code == 48) && i + 4 < n.size() && n[i + 1] == 2) {
                const std::optional<int> colour = dosOfVgaColour(n[i + 2], n[i + 3], n[i + 4]);
                if (!colour) fail("a colour outside the VGA palette");
                (code == 38 ? foreground_ : background_) = colour.value_or(kDefaultColour);
                i += 4;
            } else if (code >= 30 && code <= 37) {
                foreground_ = dosOfTerminalColour(code - 30);
            } else if (code >= 90 && code <= 97) {
                foreground_ = 8 + dosOfTerminalColour(code - 90);
            } else if (code >= 40 && code <= 47) {
                background_ = dosOfTerminalColour(code - 40);
            } else {
                fail("SGR " + std::to_string(code));
            }
        }
    }

    int columns_;
    int rows_;
    TerminalCapabilities capabilities_;
    std::deque<Row> window_;
    std::deque<Row> scrollback_;
    int row_ = 1;
    int column_ = 1;
    bool wrapPending_ = false;  // a character went into the last column; the next one wraps
    bool sequenceWhileWrapWaits_ = false;
    int top_ = 1;
    int bottom_;
    int foreground_ = kDefaultColour;
    int background_ = kDefaultColour;
    bool cursorShown_ = true;
    int cursorStyle_ = -1;
    std::string cursorColor_;
    bool inSequence_ = false;
    bool inOsc_ = false;
    std::string sequence_;
    std::string osc_;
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
            if (column == model.columns() && model.lastCellOutOfReach(row)) continue;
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
