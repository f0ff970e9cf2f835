// A terminal window as xterm and tmux keep one, for the renderer's tests: a
// window of some size over a scrollback, taking the renderer's bytes.
//
// It keeps the text of each row (glyphs, as UTF-8) and the scrollback's
// lines, the cursor, its shape and colour, and what xterm does when the
// window changes size: a window made shorter loses the rows below the
// cursor first and then pushes rows from its top into the scrollback; one
// made taller pulls the newest scrollback lines back in above; a narrower
// one cuts its rows. A line feed at the bottom of a scroll region whose top
// is the window's top row pushes that row into the scrollback. A character
// written after the last column (a wrap) is recorded as a fault, as is any
// byte sequence it does not know.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace renderer_testing {

class TerminalWindowModel {
public:
    TerminalWindowModel(int columns, int rows) : columns_(columns), rows_(rows), bottom_(rows) {
        window_.assign(static_cast<std::size_t>(rows), Row(static_cast<std::size_t>(columns)));
    }

    void take(std::string_view bytes) {
        for (char c : bytes) takeByte(static_cast<unsigned char>(c));
    }

    // The window takes a new size, moving its rows as xterm does.
    void resize(int columns, int rows) {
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
                    window_.front().resize(static_cast<std::size_t>(columns));
                    scrollback_.pop_back();
                    ++row_;
                } else {
                    window_.emplace_back(static_cast<std::size_t>(columns));
                }
            }
        }
        rows_ = rows;
        top_ = 1;
        bottom_ = rows;
        row_ = std::clamp(row_, 1, rows_);
        column_ = std::min(column_, columns_);
        wrapPending_ = false;
    }

    // A row's text without its trailing blanks.
    std::string rowText(int row) const { return textOf(window_[static_cast<std::size_t>(row - 1)]); }
    std::vector<std::string> scrollback() const {
        std::vector<std::string> lines;
        for (const Row& line : scrollback_) lines.push_back(textOf(line));
        return lines;
    }
    void setScrollback(const std::vector<std::string>& lines) {
        scrollback_.clear();
        for (const std::string& text : lines) {
            Row line(static_cast<std::size_t>(columns_));
            for (std::size_t i = 0; i < text.size() && i < line.size(); ++i) line[i] = std::string(1, text[i]);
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
    const std::optional<std::string>& fault() const { return fault_; }

private:
    using Row = std::vector<std::string>;  // a glyph in UTF-8 per cell; empty: blank

    static std::string textOf(const Row& row) {
        std::string text;
        for (const std::string& cell : row) text += cell.empty() ? " " : cell;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    void fail(const std::string& what) {
        if (!fault_) fault_ = what;
    }

    void takeByte(unsigned char byte) {
        if (inOsc_) {
            if (byte == '\a') {
                carryOutOsc();
                inOsc_ = false;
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
                carryOut();
            }
            return;
        }
        if (utf8Left_ > 0) {
            glyph_ += static_cast<char>(byte);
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
        if (byte < 0x80) return put(std::string(1, static_cast<char>(byte)));
        glyph_ = std::string(1, static_cast<char>(byte));
        utf8Left_ = byte >= 0xE0 ? 2 : 1;
    }

    void put(const std::string& glyph) {
        if (wrapPending_) return fail("a row wrapped at column " + std::to_string(columns_));
        window_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] = glyph == " " ? "" : glyph;
        if (column_ == columns_)
            wrapPending_ = true;
        else
            ++column_;
    }

    void lineFeed() {
        wrapPending_ = false;
        if (row_ == bottom_) {
            if (top_ == 1) scrollback_.push_back(window_[0]);
            window_.erase(window_.begin() + (top_ - 1));
            window_.insert(window_.begin() + (bottom_ - 1), Row(static_cast<std::size_t>(columns_)));
        } else if (row_ < rows_) {
            ++row_;
        }
    }

    static std::vector<int> numbers(const std::string& parameters) {
        std::vector<int> result;
        int value = -1;
        for (char c : parameters) {
            if (c == ';') {
                result.push_back(value);
                value = -1;
            } else if (c >= '0' && c <= '9') {
                value = (value < 0 ? 0 : value * 10) + (c - '0');
            }
        }
        result.push_back(value);
        return result;
    }

    void carryOut() {
        if (sequence_[0] != '[') return fail("ESC " + sequence_);
        const char final = sequence_.back();
        const std::string parameters = sequence_.substr(1, sequence_.size() - 2);
        if (parameters == "?25" && (final == 'l' || final == 'h')) {
            cursorShown_ = final == 'h';
            return;
        }
        if (final == 'q' && !parameters.empty() && parameters.back() == ' ') {
            cursorStyle_ = std::max(0, numbers(parameters)[0]);
            return;
        }
        const std::vector<int> n = numbers(parameters);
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
                if (top >= bottom || bottom > rows_) return fail("a scroll region outside the window");
                top_ = top;
                bottom_ = bottom;
                row_ = column_ = 1;
                return;
            }
            case 'K':
                for (int column = column_; column <= columns_; ++column)
                    window_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column - 1)].clear();
                return;
            case 'm':
                return;
        }
        fail("CSI " + sequence_);
    }

    void carryOutOsc() {
        if (osc_.rfind("12;", 0) == 0)
            cursorColor_ = osc_.substr(3);
        else if (osc_ == "112")
            cursorColor_.clear();
        else
            fail("OSC " + osc_);
    }

    int columns_;
    int rows_;
    std::deque<Row> window_;
    std::deque<Row> scrollback_;
    int row_ = 1;
    int column_ = 1;
    bool wrapPending_ = false;
    int top_ = 1;
    int bottom_;
    bool cursorShown_ = true;
    int cursorStyle_ = -1;
    std::string cursorColor_;
    bool inSequence_ = false;
    bool inOsc_ = false;
    std::string sequence_;
    std::string osc_;
    int utf8Left_ = 0;
    std::string glyph_;
    std::optional<std::string> fault_;
};

}  // namespace renderer_testing
