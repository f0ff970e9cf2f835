// The row of the terminal that its cursor is on, as a line device's view
// knows it: the characters on the row since its last line feed, and the
// cursor's column, counted from 0. The view brings the row to show what it
// wants with the moves every terminal has: backspace, carriage return, and
// characters written again to move right. No other control code is sent.
//
// Text goes on at the cursor. Where it reaches the right margin the terminal
// goes on on a new row by itself: at once (am), or when the next character
// comes (am with xenl: the cursor then waits on the last column, which counts
// as column width). A terminal whose entry does not say that it wraps is sent
// a line end there, so that nothing piles up in its last column. A line end
// that follows such a move on at once is not made again: a row of exactly the
// terminal's width and its line end take one row, as on the screen.
//
// The same class follows text that another program writes on the terminal
// (the reader of a pipe showing the program's output): taken in without
// being sent.
#pragma once

#include <string>
#include <string_view>

#include "platform/glyph_encoding.h"

namespace platform::linux_host {

enum class RightMargin {
    WrapsOnNextCharacter,  // am and xenl (xterm, tmux, the Linux console)
    MovesOnAtOnce,         // am alone (dumb, ansi)
    NotKnownToWrap,        // no am: the view ends the row itself
};

class TerminalLine {
public:
    TerminalLine(const GlyphEncoding& glyphs, int width, RightMargin margin)
        : glyphs_(&glyphs), width_(width < 2 ? 2 : width), margin_(margin) {}

    // The terminal's column count now; a narrower window cuts the row.
    void setWidth(int width);
    int width() const { return width_; }

    // The characters on the row (code page 437), blanks where nothing was written.
    const std::string& cells() const { return cells_; }
    int column() const { return column_; }
    // The row holds nothing and the cursor is on its first column.
    bool atLineStart() const;

    // Transcript bytes at the cursor: characters, CR, LF and BEL. Sent to out
    // when out is given, else only taken in as written by another program,
    // which shows a control code as nothing.
    void take(std::string_view bytes, std::string* out);
    // Brings the row to show target (characters from column 0, blanks beyond
    // it) with the cursor on column cursor; only what differs is written.
    void bringTo(std::string_view target, int cursor, std::string& out);
    // The cursor stands at the start of a new, blank row (the terminal was
    // left to the shell and given back).
    void startAfresh();

private:
    void put(char character, std::string* out);
    void newRow();
    void moveTo(int column, std::string& out);
    void writeCells(int from, int to, std::string_view cells, std::string& out);
    char cellAt(int column) const;

    const GlyphEncoding* glyphs_;
    int width_;
    RightMargin margin_;
    std::string cells_;
    int column_ = 0;
    bool movedOn_ = false;  // the row was sent to a new one by itself, nothing since
};

}  // namespace platform::linux_host
