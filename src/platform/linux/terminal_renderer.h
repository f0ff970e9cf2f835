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
// Everything goes into one buffer, handed to the byte sink when a frame is
// presented (and when the buffer grows large), never one write per character.
// Cell bytes go out as their code page 437 glyphs, so no byte of the screen
// ever reaches the terminal as a control code.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_memory.h"
#include "platform/linux/terminal_capabilities.h"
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
    // screen again (after a resize or when the program is continued).
    void redrawAll();
    // A check asked at every present whether the whole screen is wanted again.
    void setRedrawCheck(std::function<bool()> check) { redrawCheck_ = std::move(check); }
    // The ending: the full scroll region, the terminal's own colours and cursor
    // shape, the cursor shown where the program's output left it.
    void finish();

private:
    enum class Known : std::uint8_t { Unknown, No, Yes };
    // The bytes for the terminal, appended a character or a sequence at a time,
    // or a run of glyphs straight into room made for them.
    class Output {
    public:
        Output() : bytes_(kStartCapacity, '\0') {}
        Output& operator+=(char c) {
            *room(1) = c;
            ++size_;
            return *this;
        }
        Output& operator+=(std::string_view text) {
            std::memcpy(room(text.size()), text.data(), text.size());
            size_ += text.size();
            return *this;
        }
        // Where the next bytes go, with room for at least count of them; advance
        // then takes in the ones written.
        char* room(std::size_t count) {
            if (size_ + count > bytes_.size()) grow(size_ + count);
            return bytes_.data() + size_;
        }
        void advance(std::size_t count) { size_ += count; }
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        void clear() { size_ = 0; }
        std::string_view view() const { return std::string_view(bytes_.data(), size_); }

    private:
        [[gnu::noinline]] void grow(std::size_t wanted) { bytes_.resize(std::max(2 * bytes_.size(), wanted)); }

        static constexpr std::size_t kStartCapacity = 80 * 1024;
        std::string bytes_;  // its size is the room; size_ bytes of it are taken
        std::size_t size_ = 0;
    };
    int width() const { return memory_.width(); }
    int height() const { return memory_.height(); }
    // What the terminal shows on one row: the cells last sent, unless it blanked
    // the row itself in a colour that cannot be known.
    struct ShadowRow {
        std::vector<Cell> cells;
        bool known = false;
        // The blank the terminal left in the row (erasing or scrolling it),
        // stored in the cells only when they are compared: until then only
        // columns storedFrom..storedTo hold what they show, and every other
        // column holds that blank.
        bool blankPending = false;
        Cell pendingBlank{};
        int storedFrom = 1;
        int storedTo = 0;
        // Every cell a blank, as the terminal left the row.
        bool blank() const { return blankPending && storedFrom > storedTo; }
        void leaveBlank(Cell cell) {
            blankPending = true;
            pendingBlank = cell;
            storedFrom = 1;
            storedTo = 0;
        }
    };
    ShadowRow& shadowRow(int row) { return shadowRows_[shadow_[static_cast<std::size_t>(row - 1)]]; }

    void drawWholeScreen();
    void syncRows(int top, int bottom);
    void syncRow(int row);
    void storePendingBlank(ShadowRow& row);
    bool sendTextOverBlank(int row, const Cell* cells, Cell* shadow, int from, int to);
    bool gapRewritable(const Cell* cells, int toColumn) const;
    bool inColoursInForce(Cell cell) const;
    int eraseColumn(const Cell* cells, int first, int last) const;
    void placeCursor();

    void beginDrawing();
    void moveTo(int row, int column);
    bool lineFeedMoves(int fromRow) const;
    void setAttribute(std::uint8_t attribute);
    void setColours(int wanted);
    void setLookOf(Cell cell);
    void putCell(Cell cell);
    template <bool WithShadow>
    int putRun(const Cell* cells, const Cell* shadow, int column, int last);
    std::string colorCode(bool foreground, int color) const;
    void flushIfLarge();
    void flush();

    DisplayMemory& memory_;
    TerminalCapabilities capabilities_;
    ByteSink sink_;
    // Each byte's glyph in the terminal's encoding: 1 to 3 bytes, always copied 4 at a time.
    static constexpr std::size_t kGlyphRoom = 4;
    std::array<std::array<char, kGlyphRoom>, 256> glyphBytes_{};
    std::array<std::uint8_t, 256> glyphSizes_{};
    std::array<std::string, 16> foregroundCodes_;  // the SGR parameters of each colour
    std::array<std::string, 8> backgroundCodes_;
    // A control sequence of a few bytes, copied whole into the output.
    struct ShortSequence {
        std::array<char, 24> bytes{};
        std::uint8_t size = 0;
    };
    std::array<ShortSequence, 16> foregroundChanges_;  // SGR of a new foreground alone
    std::function<bool()> redrawCheck_;
    Output out_;

    std::vector<ShadowRow> shadowRows_;
    // The rows top to bottom, as places in shadowRows_ (a scroll turns them
    // round); a terminal has at most 65535 rows.
    std::vector<std::uint16_t> shadow_;
    bool wholeScreenWanted_ = true;
    int cursorRow_ = 0;     // 0 while unknown
    int cursorColumn_ = 0;  // width + 1 after a character in the last column
    int attribute_ = -1;    // the colours in force, -1 while unknown
    int regionTop_ = 0;     // the scroll region, 0 while unknown
    int regionBottom_ = 0;
    Known cursorShown_ = Known::Unknown;
    CursorShape cursorShape_ = CursorShape::Hidden;  // Hidden: the shape is unknown
};

}  // namespace platform::linux_host
