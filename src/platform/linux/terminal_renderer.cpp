#include "platform/linux/terminal_renderer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "platform/code_page_437.h"

namespace platform::linux_host {

namespace {

// DOS numbers the eight base colours blue, green, cyan, red, magenta, brown,
// white after black; the terminal numbers them red, green, yellow, blue, ...
constexpr std::array<int, 8> kTerminalColorOf{0, 4, 2, 6, 1, 5, 3, 7};

struct Rgb {
    int red, green, blue;
};

// The VGA text palette: levels 00h, AAh, 55h and FFh, brown AA5500h.
constexpr std::array<Rgb, 16> kVgaPalette{{
    {0x00, 0x00, 0x00},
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
    {0xFF, 0xFF, 0xFF},
}};

// Rows are copied as bytes.
static_assert(std::has_unique_object_representations_v<Cell>);

// A long run of output goes out in pieces of this size, so that the terminal
// draws one while the next is prepared.
constexpr std::size_t kFlushThreshold = 8 * 1024;
// Erasing to the end of the line pays for itself from this many cells on.
constexpr int kEraseWorth = 4;
// A gap of at most this many unchanged cells is rewritten rather than skipped.
constexpr int kRewriteGap = 3;

constexpr std::uint8_t kWhiteOnBlack = 0x07;

int foregroundOf(int attribute) { return attribute & 0x0F; }
// The blink bit (7) shows nothing here; the background is bits 4 to 6.
int backgroundOf(int attribute) { return (attribute >> 4) & 0x07; }
bool isBlank(std::uint8_t character) { return character == ' ' || character == 0; }

// Whether two cells look the same: blanks differ only by their background.
bool sameLook(Cell a, Cell b) {
    if (isBlank(a.character) && isBlank(b.character)) return backgroundOf(a.attribute) == backgroundOf(b.attribute);
    return a.character == b.character && (a.attribute & 0x7F) == (b.attribute & 0x7F);
}

template <typename Out>
void appendNumber(Out& out, int number) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0) out += digits[--count];
}

// CUP: the cursor to a row and column (1,1 and column 1 have short forms).
template <typename Out>
void appendCursorPosition(Out& out, int row, int column) {
    out += "\x1b[";
    if (row != 1 || column != 1) {
        appendNumber(out, row);
        if (column != 1) {
            out += ';';
            appendNumber(out, column);
        }
    }
    out += 'H';
}

// CUF / CUB: the cursor a number of columns right or left.
template <typename Out>
void appendColumnStep(Out& out, int columns) {
    out += "\x1b[";
    if (std::abs(columns) != 1) appendNumber(out, std::abs(columns));
    out += columns > 0 ? 'C' : 'D';
}

}  // namespace

TerminalRenderer::TerminalRenderer(DisplayMemory& memory, TerminalCapabilities capabilities, ByteSink sink)
    : memory_(memory),
      capabilities_(capabilities),
      sink_(std::move(sink)),
      shadowRows_(static_cast<std::size_t>(memory.height()),
                  ShadowRow{std::vector<Cell>(static_cast<std::size_t>(memory.width())), false}) {
    for (ShadowRow& row : shadowRows_) shadow_.push_back(&row);
    for (int b = 0; b < 256; ++b) {
        const char32_t c = glyphOf(static_cast<std::uint8_t>(b));
        Glyph& glyph = glyphs_[static_cast<std::size_t>(b)];
        auto put = [&glyph](int byte) { glyph.bytes[glyph.size++] = static_cast<char>(byte); };
        if (c >= 0x20 && c < 0x7F) {
            put(static_cast<int>(c));
        } else if (!capabilities_.utf8) {
            put('?');
        } else if (c < 0x800) {
            put(0xC0 | static_cast<int>(c >> 6));
            put(0x80 | static_cast<int>(c & 0x3F));
        } else {
            put(0xE0 | static_cast<int>(c >> 12));
            put(0x80 | static_cast<int>((c >> 6) & 0x3F));
            put(0x80 | static_cast<int>(c & 0x3F));
        }
    }
}

void TerminalRenderer::present() {
    if (redrawCheck_ && redrawCheck_()) redrawAll();
    if (wholeScreenWanted_) drawWholeScreen();
    for (int row = 1; row <= height(); ++row) syncRowIfNeeded(row);
    memory_.clearChanged();
    placeCursor();
    flush();
}

void TerminalRenderer::bell() { out_ += '\a'; }

void TerminalRenderer::beforeScroll(const DisplayMemory&, int top, int bottom) {
    if (wholeScreenWanted_) drawWholeScreen();
    for (int row = top; row <= bottom; ++row) syncRowIfNeeded(row);
    beginDrawing();
    if (regionTop_ != top || regionBottom_ != bottom) {
        // DECSTBM: the scroll region; it also sends the cursor home.
        out_ += "\x1b[";
        if (top != 1 || bottom != height()) {
            appendNumber(out_, top);
            out_ += ';';
            appendNumber(out_, bottom);
        }
        out_ += 'r';
        regionTop_ = top;
        regionBottom_ = bottom;
        cursorRow_ = cursorColumn_ = 0;
    }
    // A terminal that erases in the current background must erase in a known one.
    if (attribute_ < 0) setAttribute(kWhiteOnBlack);
    moveTo(bottom, 1);
    out_ += '\n';

    std::rotate(shadow_.begin() + (top - 1), shadow_.begin() + top, shadow_.begin() + bottom);
    // The new line is blank in the background in force, or, on a terminal
    // without back colour erase, in its default colour, which may not be black.
    ShadowRow& blank = shadowRow(bottom);
    std::fill(blank.cells.begin(), blank.cells.end(), Cell{' ', static_cast<std::uint8_t>(attribute_)});
    blank.known = capabilities_.backColorErase;
    flushIfLarge();
}

void TerminalRenderer::redrawAll() {
    wholeScreenWanted_ = true;
    cursorRow_ = cursorColumn_ = 0;
    attribute_ = -1;
    regionTop_ = regionBottom_ = 0;
    cursorShown_ = Known::Unknown;
    cursorShape_ = CursorShape::Hidden;
}

void TerminalRenderer::finish() {
    present();
    // DECSTBM without margins (the whole screen; the cursor goes home), the
    // terminal's own colours, then the cursor back where the output left it,
    // in the terminal's default shape (DECSCUSR 0), shown.
    out_ += "\x1b[r\x1b[0m";
    appendCursorPosition(out_, memory_.cursorRow(), std::min(memory_.cursorColumn(), width()));
    out_ += "\x1b[0 q\x1b[?25h";
    flush();
    redrawAll();
}

void TerminalRenderer::drawWholeScreen() {
    wholeScreenWanted_ = false;
    beginDrawing();
    // DECSTBM without margins (so that a line feed above the last row only
    // moves down; the cursor goes home), then ED from home: the whole display
    // erased, in black where the terminal erases in the current background.
    setAttribute(kWhiteOnBlack);
    out_ += "\x1b[r\x1b[J";
    regionTop_ = 1;
    regionBottom_ = height();
    cursorRow_ = cursorColumn_ = 1;
    for (ShadowRow& shown : shadowRows_) {
        std::fill(shown.cells.begin(), shown.cells.end(), Cell{' ', kWhiteOnBlack});
        shown.known = capabilities_.backColorErase;
    }
    // Every row is compared with the erased screen at its next sync.
    memory_.markAllChanged();
}

void TerminalRenderer::syncRowIfNeeded(int row) {
    if (!memory_.rowChanged(row) && shadowRow(row).known) return;
    syncRow(row);
}

void TerminalRenderer::syncRow(int row) {
    const int w = width();
    const Cell* cells = memory_.rowCells(row);
    ShadowRow& shown = shadowRow(row);
    Cell* shadow = shown.cells.data();
    const bool known = shown.known;
    // The span of cells that differ from what was sent (all of an unknown row).
    int first = 1;
    int last = w;
    if (known) {
        while (first <= w && cells[first - 1] == shadow[first - 1]) ++first;
        if (first > w) return;
        while (cells[last - 1] == shadow[last - 1]) --last;
    }
    const int erase = eraseColumn(cells, first, last);
    const int drawnTo = erase > 0 ? erase - 1 : last;
    for (int column = first; column <= drawnTo; ++column) {
        const Cell cell = cells[column - 1];
        if (known && sameLook(cell, shadow[column - 1])) continue;
        if (cursorShown_ != Known::No) beginDrawing();
        if (cursorRow_ != row || cursorColumn_ != column) {
            if (cursorRow_ == row && cursorColumn_ < column && gapRewritable(cells, column)) {
                while (cursorColumn_ < column) putCell(cells[cursorColumn_ - 1]);
            } else {
                moveTo(row, column);
            }
        }
        if ((cell.attribute & 0x7F) != attribute_) setLookOf(cell);
        putCell(cell);
        // The changed cells that follow in the same colours go out as one run.
        while (column < drawnTo) {
            const Cell next = cells[column];
            if ((known && sameLook(next, shadow[column])) || !inColoursInForce(next)) break;
            putCell(next);
            ++column;
        }
    }
    if (erase > 0) {
        beginDrawing();
        moveTo(row, erase);
        setLookOf(cells[erase - 1]);
        out_ += "\x1b[K";  // EL: erase to the end of the line, in the background in force
    }
    std::memcpy(shadow, cells, static_cast<std::size_t>(w) * sizeof(Cell));
    shown.known = true;
    flushIfLarge();
}

// Whether the cells between the cursor and a column on its row can be sent
// again in the colours in force, one byte each, instead of moving over them.
bool TerminalRenderer::gapRewritable(const Cell* cells, int toColumn) const {
    if (toColumn - cursorColumn_ > kRewriteGap || attribute_ < 0) return false;
    for (int column = cursorColumn_; column < toColumn; ++column) {
        const Cell cell = cells[column - 1];
        if (glyphs_[cell.character].size != 1 || !inColoursInForce(cell)) return false;
    }
    return true;
}

// Whether a cell shows right in the colours in force (a blank needs only the background).
bool TerminalRenderer::inColoursInForce(Cell cell) const {
    if (isBlank(cell.character)) return attribute_ >= 0 && backgroundOf(cell.attribute) == backgroundOf(attribute_);
    return (cell.attribute & 0x7F) == attribute_;
}

// The column from which erasing to the end of the line draws the end of the
// span first..last of a row: where the span ends in enough blanks of one
// background that run on to the end of the row. 0 when it does not pay.
int TerminalRenderer::eraseColumn(const Cell* cells, int first, int last) const {
    if (!capabilities_.backColorErase || !isBlank(cells[last - 1].character)) return 0;
    const int background = backgroundOf(cells[last - 1].attribute);
    auto blankHere = [&](int column) {
        const Cell cell = cells[column - 1];
        return isBlank(cell.character) && backgroundOf(cell.attribute) == background;
    };
    for (int column = last + 1; column <= width(); ++column)
        if (!blankHere(column)) return 0;
    int from = last;
    while (from > first && blankHere(from - 1)) --from;
    return last - from + 1 >= kEraseWorth ? from : 0;
}

void TerminalRenderer::placeCursor() {
    const CursorShape shape = memory_.cursorShape();
    if (shape == CursorShape::Hidden) {
        if (cursorShown_ != Known::No) {
            out_ += "\x1b[?25l";  // DECTCEM off
            cursorShown_ = Known::No;
        }
        return;
    }
    moveTo(memory_.cursorRow(), std::min(memory_.cursorColumn(), width()));
    if (cursorShape_ != shape) {
        // DECSCUSR: 4 steady underline, 2 steady block.
        out_ += shape == CursorShape::Underline ? "\x1b[4 q" : "\x1b[2 q";
        cursorShape_ = shape;
    }
    if (cursorShown_ != Known::Yes) {
        out_ += "\x1b[?25h";  // DECTCEM on
        cursorShown_ = Known::Yes;
    }
}

// Hides the cursor before anything is drawn, so that it does not run over the screen.
void TerminalRenderer::beginDrawing() {
    if (cursorShown_ == Known::No) return;
    out_ += "\x1b[?25l";
    cursorShown_ = Known::No;
}

void TerminalRenderer::moveTo(int row, int column) {
    if (cursorRow_ == row && cursorColumn_ == column) return;
    if (cursorRow_ == row && column == 1) {
        out_ += '\r';
        cursorColumn_ = 1;
        return;
    }
    std::string best;
    appendCursorPosition(best, row, column);
    auto consider = [&best](std::string candidate) {
        if (candidate.size() < best.size()) best = std::move(candidate);
    };
    auto returnThenStep = [](std::string start, int column) {
        if (column > 1) appendColumnStep(start, column - 1);
        return start;
    };
    if (cursorRow_ == row) {
        consider(returnThenStep("\r", column));
        // From just after the last column the terminal may be waiting to wrap,
        // and steps are not counted from where the cursor seems to be.
        if (cursorColumn_ <= width()) {
            std::string step;
            appendColumnStep(step, column - cursorColumn_);
            consider(std::move(step));
        }
    } else if (cursorRow_ != 0 && row == cursorRow_ + 1 && lineFeedMoves(cursorRow_)) {
        consider(returnThenStep("\r\n", column));
    }
    out_ += best;
    cursorRow_ = row;
    cursorColumn_ = column;
}

// Whether a line feed on a row only moves the cursor down (and never scrolls).
bool TerminalRenderer::lineFeedMoves(int fromRow) const {
    return regionBottom_ != 0 && fromRow != regionBottom_ && fromRow < height();
}

void TerminalRenderer::setAttribute(std::uint8_t attribute) {
    const int wanted = attribute & 0x7F;
    if (attribute_ == wanted) return;
    // SGR: a full reset the first time (nothing else may linger), then only
    // the colours that change.
    out_ += "\x1b[";
    bool first = true;
    auto separate = [&]() {
        if (!first) out_ += ';';
        first = false;
    };
    if (attribute_ < 0) {
        out_ += '0';
        first = false;
    }
    if (attribute_ < 0 || foregroundOf(attribute_) != foregroundOf(wanted)) {
        separate();
        appendColorCode(true, foregroundOf(wanted));
    }
    if (attribute_ < 0 || backgroundOf(attribute_) != backgroundOf(wanted)) {
        separate();
        appendColorCode(false, backgroundOf(wanted));
    }
    out_ += 'm';
    attribute_ = wanted;
}

void TerminalRenderer::appendColorCode(bool foreground, int color) {
    if (capabilities_.trueColor) {
        const Rgb& rgb = kVgaPalette[static_cast<std::size_t>(color)];
        out_ += foreground ? "38;2;" : "48;2;";
        appendNumber(out_, rgb.red);
        out_ += ';';
        appendNumber(out_, rgb.green);
        out_ += ';';
        appendNumber(out_, rgb.blue);
        return;
    }
    const int base = foreground ? (color < 8 ? 30 : 90) : 40;
    appendNumber(out_, base + kTerminalColorOf[static_cast<std::size_t>(color & 0x07)]);
}

// The colours for a cell; a blank needs only its background.
void TerminalRenderer::setLookOf(Cell cell) {
    if (isBlank(cell.character) && attribute_ >= 0 && backgroundOf(attribute_) == backgroundOf(cell.attribute)) return;
    setAttribute(cell.attribute);
}

void TerminalRenderer::putCell(Cell cell) {
    const Glyph& glyph = glyphs_[cell.character];
    if (glyph.size == 1)
        out_ += glyph.bytes[0];
    else
        out_ += std::string_view(glyph.bytes.data(), glyph.size);
    ++cursorColumn_;
}

void TerminalRenderer::flushIfLarge() {
    if (out_.size() >= kFlushThreshold) flush();
}

void TerminalRenderer::flush() {
    if (out_.empty()) return;
    sink_(out_.view());
    out_.clear();
}

}  // namespace platform::linux_host
