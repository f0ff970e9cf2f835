// Where the line being typed stands on the screen. The line starts on the cell
// where the cursor stood when editing began and runs on over the following
// rows like any text; the position p of the text is the cell p places after
// that start, counted row by row. When a cell falls below the scroll area the
// area scrolls up and the line's start moves up with it. The cursor is never
// left past the end of a row: a position just after the last column is shown
// on column 1 of the next row.
//
// After a change only the tail from the first changed character is written
// again, and the cells a shorter text no longer uses are blanked, in the
// colour in force; a move without a change only moves the cursor. When the
// screen is to show nothing of the editing, nothing is done at all.
//
// A line device (platform/terminal.h) is told the whole text and the edit
// position after every change and move, and how the typing ended.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

class LineOnScreen {
public:
    // The line starts at the console's cursor; shown tells whether the screen shows the editing.
    LineOnScreen(Console& console, bool shown);

    // Shows the text after a change and puts the cursor on the cell of the edit position.
    void show(std::string_view before, std::string_view after, std::size_t editPosition);
    // Puts the cursor on the cell of a position of the text, scrolling if needed.
    void placeCursor(std::size_t position);
    // The typing is over: on Enter (taken back) or at the break (kept).
    void end(platform::AnswerEnd how);

private:
    struct Place {
        int row;
        int column;
    };
    // The cell of a position, scrolling the scroll area first when it lies below it.
    Place placeOf(std::size_t position);
    // Stores a character in the cell of a position, unless the cell has scrolled off the top.
    void put(std::size_t position, char character);

    Console& console_;
    bool shown_;
    std::string text_;  // as last shown
    int startRow_;
    int startColumn_;
};

}  // namespace console
