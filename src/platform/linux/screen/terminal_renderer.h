// The terminal as a view of the display memory.
//
// The renderer keeps a shadow of what the terminal shows: the cells last sent
// for every row (a row the terminal blanked in a colour we cannot know is
// marked unknown), the terminal's cursor position, the colours in force, the
// scroll region and the cursor's look. A present sends only the cells that
// differ from the shadow, for the rows the display memory flags as changed.
// A scroll of the display memory is left to the terminal: the rows are first
// brought up to date, then a line feed at the bottom of the scroll region
// moves them, so the line that leaves the top reaches the scrollback.
//
// The terminal's window need not be the screen's size: the window view
// (window_view.h) says which rows and columns of the screen it shows and
// where, and the renderer draws those alone, so that no row ever wraps and
// no row that is not the program's is drawn over. A redraw (after a resize,
// or a return from a stop) erases nothing: it draws every row in view again.
//
// Everything goes into one buffer, handed to the byte sink when a frame is
// presented (and when the buffer grows large), never one write per character.
// Cell bytes go out as their code page 437 glyphs, so no byte of the screen
// ever reaches the terminal as a control code.
//
// The renderer's parts, each in a file of its own: the frame, scrolls and
// the ending (terminal_renderer.cpp), a resize and the window (_resize), the
// general path through the changed rows (_rows) and at their last column
// (_last_column), the cursor (_cursor), the colours and the output buffer
// (_output), and the fast paths, which give the general path's bytes exactly
// (_fast_paths).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/display_memory.h"
#include "platform/glyph_encoding.h"
#include "platform/linux/screen/color_codes.h"
#include "platform/linux/screen/cursor_motion.h"
#include "platform/linux/screen/output_buffer.h"
#include "platform/linux/screen/shadow_row.h"
#include "platform/linux/screen/window_view.h"
#include "platform/linux/terminal/terminal_capabilities.h"
#include "platform/terminal.h"

namespace platform::linux_host {

// Where the renderer's bytes go: the terminal, or a test's string.
using ByteSink = std::function<void(std::string_view)>;

class TerminalRenderer final : public Terminal, public DisplayObserver {
public:
    TerminalRenderer(DisplayMemory& memory, TerminalCapabilities capabilities, ByteSink sink);
    TerminalRenderer(const TerminalRenderer&) = delete;
    TerminalRenderer& operator=(const TerminalRenderer&) = delete;

    // Sends what changed and the cursor, and hands the buffer to the sink.
    void present() override;
    // Sends BEL, in order with the screen's output.
    void bell() override;
    // Brings rows top..bottom up to date and lets the terminal scroll them.
    bool beforeScroll(const DisplayMemory& memory, int top, int bottom, Cell blank) override;

    // Forgets everything about the terminal: the next present draws the whole
    // screen again (after a resize or when the program is continued;
    // terminal_renderer_resize.cpp tells a resize's way here).
    void redrawAll();
    // A check asked at every present whether the whole screen is wanted again
    // (the terminal resized or continued, perhaps with another width).
    void setRedrawCheck(std::function<bool()> check) { redrawCheck_ = std::move(check); }
    // A quick look, asked at every scroll, whether the check would say so.
    void setRedrawWantedProbe(std::function<bool()> probe) { redrawWanted_ = std::move(probe); }
    // How the window's size is found when the screen is drawn whole (without
    // one, the window is taken to be the screen's size).
    void setWindowSizeQuery(std::function<WindowSize()> query) { windowSizeQuery_ = std::move(query); }
    // Told once, the first time the cursor's style or colour is changed.
    void setCursorLookNotice(std::function<void()> notice) { cursorLookNotice_ = std::move(notice); }
    // Told, whenever bytes go to the terminal, the first window row below
    // the program's last line of text on it (0: none, its last row holds
    // text), for an ending by a signal to put back in the terminal's own
    // colours: the earlier of the rows before and after those bytes, so
    // that nothing they draw or leave is erased.
    void setRowsBelowLastLineNotice(std::function<void(int)> notice) { rowsBelowNotice_ = std::move(notice); }
    // The ending: the full scroll region, the terminal's own colours, cursor
    // style and cursor colour, the rows below the program's last line erased
    // in the terminal's own colours (the screen above stays), the cursor
    // shown where the program's output left it.
    void finish();

private:
    friend class TerminalRendererPeer;  // the tests' way to the general path alone

    enum class Known : std::uint8_t { Unknown, No, Yes };
    // A gap of at most this many unchanged cells is rewritten rather than skipped.
    static constexpr int kRewriteGap = 3;

    int width() const { return memory_.width(); }
    int height() const { return memory_.height(); }
    ShadowRow& shadowRow(int row) { return shadowRows_[shadow_[static_cast<std::size_t>(row - 1)]]; }

    // A resize and the window (terminal_renderer_resize.cpp).
    void drawWholeScreen();
    void bringIntoView(int row);
    void showRowsFrom(int row);
    void pushRowsUp(int count);
    void setScrollRegion(int top, int bottom);
    void forgetRows(int from, int to);
    void forgetRowsInView();

    // The general path through the rows (terminal_renderer_rows.cpp).
    void syncRows(int top, int bottom);
    void syncRow(int row);
    void storePendingBlank(ShadowRow& row);
    void reachColumn(int row, const Cell* cells, int column);
    void moveOver(int row, const Cell* cells, int column);
    bool gapRewritable(const Cell* cells, int toColumn) const;
    bool inColoursInForce(Cell cell) const;
    int eraseColumn(const Cell* cells, int first, int last) const;

    // A row's last column (terminal_renderer_last_column.cpp).
    bool wrapMovesDownTo(int row) const;
    bool lastCellScrolls(int row) const;
    bool sendLastCellApart(int row, const Cell* cells);
    void payLastCell(int windowRow, const Cell* cells, ShadowRow& shown);
    void payOwedLastCells();
    void followImmediateWrap();
    bool sendRestOfRow(int cursorRow);

    // The cursor (terminal_renderer_cursor.cpp).
    void placeCursor();
    void beginDrawing();
    void moveTo(int row, int column);
    void moveToWindowRow(int windowRow, int column);
    bool lineFeedMoves() const;
    void noteCursorLookChanged();

    // The colours and the output buffer (terminal_renderer_output.cpp).
    void setColours(int wanted);
    void setLookOf(Cell cell);
    void putCell(Cell cell);
    void flushIfLarge();
    void flush();
    int firstWindowRowBelowLastLine();

    // The fast paths (terminal_renderer_fast_paths.cpp).
    bool sendTextOverBlank(int row, const Cell* cells, Cell* shadow, int from, int to);
    template <bool WithShadow>
    int putRun(const Cell* cells, const Cell* shadow, int column, int last);
    void setAttribute(std::uint8_t attribute);

    DisplayMemory& memory_;
    TerminalCapabilities capabilities_;
    ByteSink sink_;
    GlyphEncoding glyphs_;
    ColorCodes colors_;
    std::function<bool()> redrawCheck_;
    std::function<bool()> redrawWanted_;
    std::function<WindowSize()> windowSizeQuery_;
    std::function<void()> cursorLookNotice_;
    std::function<void(int)> rowsBelowNotice_;
    int rowsBelowNoticed_ = 0;  // as last told
    OutputBuffer out_;
    bool fastPaths_ = true;  // off only in the test that compares them with the general path

    std::vector<ShadowRow> shadowRows_;
    // The rows top to bottom, as places in shadowRows_ (a scroll turns them
    // round); a terminal has at most 65535 rows.
    std::vector<std::uint16_t> shadow_;
    WindowView view_;
    bool wholeScreenWanted_ = true;
    bool drawnOnce_ = false;        // the first frame has erased the window
    bool rowsInViewStale_ = false;  // a scroll the terminal could not do: draw them again
    // Window rows and columns of the terminal's cursor; the row 0 while unknown.
    int cursorRow_ = 0;
    int cursorColumn_ = 0;       // the last column shown + 1 after a character in it
    int cursorRowAtRedraw_ = 0;  // where the cursor stood when a redraw was asked for
    int attribute_ = -1;         // the colours in force, -1 while unknown
    int regionTop_ = 0;          // the scroll region in window rows, 0 while unknown
    int regionBottom_ = 0;
    Known cursorShown_ = Known::Unknown;
    CursorShape cursorShape_ = CursorShape::Hidden;  // Hidden: the shape is unknown
    bool cursorColorInForce_ = false;                // the program's cursor colour has been set
    bool cursorStyleChanged_ = false;                // a cursor style has been sent since the start
    bool cursorColorChanged_ = false;                // the cursor colour has been set since the start
};

}  // namespace platform::linux_host
