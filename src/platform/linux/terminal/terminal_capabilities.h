// The facts the program knows about its terminal, in one struct: what its
// terminfo entry says (terminfo_entry.h fills them), completed by the
// environment and by the terminal's own answers (terminal_profile.h). The
// renderer draws with them, the line device and the keyboard take their
// encoding from them, and every ending puts back by them.
#pragma once

#include <string_view>

#include "platform/linux/screen/escape_sequences.h"

namespace platform::linux_host {

// The colour the cursor is shown in while the program runs: its own white
// (the VGA palette's AAAAAAh), seen on the black screen whatever the
// terminal's theme. A terminal that draws its cursor in its default
// foreground would draw it black on black on a light theme.
inline constexpr std::string_view kCursorColor = "rgb:aa/aa/aa";

struct TerminalCapabilities {
    bool utf8 = true;             // glyphs go out in UTF-8; otherwise ASCII, "?" for the rest
    bool trueColor = false;       // the exact VGA palette as 24-bit colours
    bool backColorErase = false;  // erased and scrolled-in cells take the current background
    // A character sent after one in the last column of a row goes to column 1
    // of the next row, and until it comes the cursor stays on the row just
    // written, so a carriage return there returns on that row (the terminfo
    // flags am and xenl together, as xterm, tmux, GNU screen and the Linux
    // console have them). The renderer then lets a row's text run on into the
    // next row instead of moving there. False: the wrap is never relied on.
    bool wrapsAfterLastColumn = false;
    // The terminal's own cursor style back (the terminfo entry's Se); empty
    // when the entry has none.
    escape::ShortSequence cursorStyleReset = {};
    // Sets the cursor's colour to the one the program shows it in (the
    // entry's Cs with that colour, or OSC 12 where the terminal answers with
    // its own: cursor_color.h; on mlterm, OSC 10: mlterm_cursor.h), and the
    // terminal's own colour back (the entry's Cr, or OSC 12 or 10 with that
    // colour); both empty, or neither (takeCursorColor).
    escape::ShortSequence cursorColorSet = {};
    escape::ShortSequence cursorColorReset = {};
    // A character sent into the terminal's last column takes the cursor on
    // to column 1 of the next row at once, and at the bottom of the scroll
    // region or of the window that scrolls (the flag am without xenl, as
    // ansi, pcansi, cons25 and sun have it). The renderer then counts the
    // cursor on the next row, and sends the last cell of a bottom row into
    // the column before it, then pushes it into place by inserting that
    // column's own cell (insertCharacter); without that, the cell is sent
    // once its row is no longer at the bottom.
    bool movesOnAfterLastColumn = false;
    // A blank inserted at the cursor, the rest of the row moved right (the
    // entry's ich1); empty when the entry has none.
    escape::ShortSequence insertCharacter = {};
    // The terminal rewraps its lines when its window changes width (tmux): a
    // narrower window splits every line wider than it, the window's lines
    // included, and the lines that no longer fit go up into its history. A
    // line is as wide as the last column written since it was blank; a
    // line wrapped onto the next would be joined to it again when widened,
    // so the renderer never lets a row run on into the next.
    bool rewrapsOnResize = false;

    // What puts the terminal's own cursor style back: cursorStyleReset, or
    // DECSCUSR 0 where there is none.
    escape::ShortSequence ownCursorStyle() const {
        return cursorStyleReset.empty() ? escape::ShortSequence::of(escape::kDefaultCursor) : cursorStyleReset;
    }
    // The wrap at the last column as the entry's flags am and xenl tell it.
    void takeRightMargin(bool autoRightMargin, bool eatNewlineGlitch) {
        wrapsAfterLastColumn = autoRightMargin && eatNewlineGlitch;
        movesOnAfterLastColumn = autoRightMargin && !eatNewlineGlitch;
    }
    // The rule of the cursor's colour: it is set only where it can be put
    // back, so the two sequences are taken together or not at all (neither
    // when either is missing or too long to keep).
    void takeCursorColor(std::string_view set, std::string_view reset) {
        cursorColorSet = escape::ShortSequence::of(set);
        cursorColorReset = escape::ShortSequence::of(reset);
        if (cursorColorSet.empty() || cursorColorReset.empty()) cursorColorSet = cursorColorReset = {};
    }
};

}  // namespace platform::linux_host
