// The screen on the Windows console: the display memory written into the
// program's screen buffer as cells and attributes (WriteConsoleOutputW), not
// as VT sequences. present writes the rows that differ from what the buffer
// shows, each run of such rows in one call, and then the cursor: hidden, an
// underline in overwrite mode, the lower half of the cell in insert mode.
//
// The buffer has no scrollback: a row that scrolls off the top is gone. So
// that every row the program writes is shown at least once, as a terminal
// keeps it in its scrollback, the screen is presented before a scroll would
// take off the top a row that the buffer has not shown yet; a long listing
// is then written about once for every screenful it scrolls through.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/display_memory.h"
#include "platform/terminal.h"
#include "platform/windows/screen/console_cells.h"

namespace platform::windows_host {

class ConsoleScreen final : public Terminal, public DisplayObserver {
public:
    ConsoleScreen(DisplayMemory& display, HANDLE buffer);
    ~ConsoleScreen() override;
    ConsoleScreen(const ConsoleScreen&) = delete;
    ConsoleScreen& operator=(const ConsoleScreen&) = delete;

    void present() override;
    // The bell character written to the console, which sounds it.
    void bell() override;
    bool beforeScroll(const DisplayMemory& memory, int top, int bottom, Cell blank) override;

private:
    void writeRows(int first, int last);
    void showCursor();

    DisplayMemory& display_;
    HANDLE buffer_;
    ConsoleCells cells_;
    std::vector<Cell> shown_;            // what the buffer shows, row after row
    std::vector<CHAR_INFO> outgoing_;    // the console cells of the rows being written
    std::vector<unsigned char> unseen_;  // per screen row: changed since the buffer last showed it
    bool everShown_ = false;
    int cursorRow_ = 0;  // the cursor as last set, 0 before
    int cursorColumn_ = 0;
    CursorShape cursorShape_ = CursorShape::Hidden;
};

}  // namespace platform::windows_host
