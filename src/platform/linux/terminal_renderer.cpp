#include "platform/linux/terminal_renderer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "platform/cell_words.h"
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
// The printable ASCII characters other than the blank, whose glyphs are the characters themselves.
bool isPlainAscii(std::uint8_t character) { return character > ' ' && character < 0x7F; }

// Whether two cells look the same: blanks differ only by their background.
inline bool sameLook(Cell a, Cell b) {
    if (a == b) return true;
    if (isBlank(a.character) && isBlank(b.character)) return backgroundOf(a.attribute) == backgroundOf(b.attribute);
    return a.character == b.character && (a.attribute & 0x7F) == (b.attribute & 0x7F);
}

// Whether a cell shows right in the colours of an attribute (-1: unknown
// colours); a blank needs only the background.
inline bool showsIn(Cell cell, int attribute) {
    if (isBlank(cell.character)) return attribute >= 0 && backgroundOf(cell.attribute) == backgroundOf(attribute);
    return (cell.attribute & 0x7F) == attribute;
}

using cell_words::Word;

// How many cells from the start of two rows are the same.
int sameFromStart(const Cell* a, const Cell* b, int count) {
    int same = 0;
    while (same + 4 <= count && cell_words::load(a + same) == cell_words::load(b + same)) same += 4;
    while (same < count && a[same] == b[same]) ++same;
    return same;
}

// How many cells from the end of two rows are the same (often a long run of blanks).
int sameFromEnd(const Cell* a, const Cell* b, int count) {
    int same = 0;
    while (same + 16 <= count && std::memcmp(a + count - same - 16, b + count - same - 16, 16 * sizeof(Cell)) == 0)
        same += 16;
    while (same + 8 <= count && std::memcmp(a + count - same - 8, b + count - same - 8, 8 * sizeof(Cell)) == 0)
        same += 8;
    while (same + 4 <= count && cell_words::load(a + count - same - 4) == cell_words::load(b + count - same - 4))
        same += 4;
    while (same < count && a[count - same - 1] == b[count - same - 1]) ++same;
    return same;
}

// A short control sequence, built on the stack to compare candidates.
class Sequence {
public:
    Sequence& operator+=(char c) {
        bytes_[size_++] = c;
        return *this;
    }
    Sequence& operator+=(std::string_view text) {
        for (char c : text) bytes_[size_++] = c;
        return *this;
    }
    std::size_t size() const { return size_; }
    std::string_view view() const { return std::string_view(bytes_.data(), size_); }

private:
    std::array<char, 32> bytes_{};  // the longest: CSI, two numbers of 10 digits, ';' and the final
    std::size_t size_ = 0;
};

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
    for (std::size_t row = 0; row < shadowRows_.size(); ++row) shadow_.push_back(static_cast<std::uint16_t>(row));
    for (int color = 0; color < 16; ++color) foregroundCodes_[static_cast<std::size_t>(color)] = colorCode(true, color);
    for (int color = 0; color < 8; ++color) backgroundCodes_[static_cast<std::size_t>(color)] = colorCode(false, color);
    for (int color = 0; color < 16; ++color) {
        const std::string change = "\x1b[" + foregroundCodes_[static_cast<std::size_t>(color)] + "m";
        ShortSequence& sequence = foregroundChanges_[static_cast<std::size_t>(color)];
        std::memcpy(sequence.bytes.data(), change.data(), change.size());
        sequence.size = static_cast<std::uint8_t>(change.size());
    }
    for (int b = 0; b < 256; ++b) {
        const char32_t c = glyphOf(static_cast<std::uint8_t>(b));
        std::array<char, 4>& bytes = glyphBytes_[static_cast<std::size_t>(b)];
        std::uint8_t& size = glyphSizes_[static_cast<std::size_t>(b)];
        auto put = [&bytes, &size](int byte) { bytes[size++] = static_cast<char>(byte); };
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
    syncRows(1, height());
    memory_.clearChanged();
    placeCursor();
    flush();
}

void TerminalRenderer::bell() { out_ += '\a'; }

bool TerminalRenderer::beforeScroll(const DisplayMemory&, int top, int bottom, Cell blank) {
    if (wholeScreenWanted_) drawWholeScreen();
    syncRows(top, bottom);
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

    std::uint16_t* const rows = shadow_.data() + (top - 1);
    const std::uint16_t topRow = rows[0];
    std::memmove(rows, rows + 1, static_cast<std::size_t>(bottom - top) * sizeof *rows);
    rows[bottom - top] = topRow;
    // The new line is blank in the background in force, or, on a terminal
    // without back colour erase, in its default colour, which may not be black.
    // When it looks like the display memory's new blank row, the shadow takes
    // that row's cells, and the row need not be compared again.
    const bool blankShown = capabilities_.backColorErase && inColoursInForce(blank);
    ShadowRow& newRow = shadowRow(bottom);
    newRow.known = capabilities_.backColorErase;
    newRow.leaveBlank(blankShown ? blank : Cell{' ', static_cast<std::uint8_t>(attribute_)});
    flushIfLarge();
    return blankShown;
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
        shown.known = capabilities_.backColorErase;
        shown.leaveBlank(Cell{' ', kWhiteOnBlack});
    }
    // Every row is compared with the erased screen at its next sync.
    memory_.markAllChanged();
}

// Brings the changed rows of top..bottom up to date. A row whose look is not
// known is always among them: the whole screen drawn again marks every row
// changed, and so does the display memory for the row a scroll blanks, unless
// the shadow holds that row's blank cells already. Every other row's shadow
// holds the cells of the display memory as they were when its changes were
// last cleared.
void TerminalRenderer::syncRows(int top, int bottom) {
    for (int row = memory_.firstChangedRow(top, bottom); row != 0;
         row = row < bottom ? memory_.firstChangedRow(row + 1, bottom) : 0)
        syncRow(row);
}

void TerminalRenderer::syncRow(int row) {
    const int w = width();
    const Cell* cells = memory_.rowCells(row);
    ShadowRow& shown = shadowRow(row);
    Cell* shadow = shown.cells.data();
    const bool known = shown.known;
    // The span of cells that differ from what was sent (all of an unknown row),
    // found among the columns that may have changed.
    int first = 1;
    int last = w;
    if (known) {
        const DisplayMemory::ChangedColumns changed = memory_.changedColumns(row);
        if (changed.from > changed.to) return;
        if (shown.blank() && sendTextOverBlank(row, cells, shadow, changed.from, changed.to)) {
            shown.storedFrom = changed.from;
            shown.storedTo = changed.to;
            flushIfLarge();
            return;
        }
        if (shown.blankPending) storePendingBlank(shown);
        const int count = changed.to - changed.from + 1;
        const Cell* const from = cells + (changed.from - 1);
        const int sameStart = sameFromStart(from, shadow + (changed.from - 1), count);
        if (sameStart == count) return;
        first = changed.from + sameStart;
        last = changed.to - sameFromEnd(from, shadow + (changed.from - 1), count);
    } else {
        shown.blankPending = false;  // every cell is sent and stored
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
        column = known ? putRun<true>(cells, shadow, column, drawnTo) : putRun<false>(cells, nullptr, column, drawnTo);
    }
    if (erase > 0) {
        beginDrawing();
        moveTo(row, erase);
        setLookOf(cells[erase - 1]);
        out_ += "\x1b[K";  // EL: erase to the end of the line, in the background in force
    }
    // Outside the span the shadow holds the cells already.
    std::memcpy(static_cast<void*>(shadow + (first - 1)), cells + (first - 1),
                static_cast<std::size_t>(last - first + 1) * sizeof(Cell));
    shown.known = true;
    flushIfLarge();
}

// Stores the blank the terminal left in the columns of a shadow row that do not hold it yet.
void TerminalRenderer::storePendingBlank(ShadowRow& row) {
    Cell* const cells = row.cells.data();
    const auto width = static_cast<int>(row.cells.size());
    if (row.storedFrom > row.storedTo) {
        cell_words::fill(cells, row.cells.size(), row.pendingBlank);
    } else {
        cell_words::fill(cells, static_cast<std::size_t>(row.storedFrom - 1), row.pendingBlank);
        cell_words::fill(cells + row.storedTo, static_cast<std::size_t>(width - row.storedTo), row.pendingBlank);
    }
    row.blankPending = false;
}

// The usual way a line of text reaches the terminal: printable ASCII
// characters in one set of colours written over a blank row. Such a run goes
// out as it is, as the comparison with the shadow would send it, without
// making that comparison, and into the shadow. False, with nothing sent or
// stored, for any other cells.
bool TerminalRenderer::sendTextOverBlank(int row, const Cell* cells, Cell* shadow, int from, int to) {
    const Cell* const text = cells + (from - 1);
    const int count = to - from + 1;
    const std::uint8_t attribute = text[0].attribute;
    if (attribute > 0x7F) return false;  // blinking
    const Word attributeLanes = cell_words::lanesOf(attribute);
    int at = 0;
    for (; at + 4 <= count; at += 4) {
        const Word four = cell_words::load(text + at);
        if (cell_words::attributesOf(four) != attributeLanes ||
            !cell_words::allWithin(cell_words::charactersOf(four), ' ' + 1, 0x7E))
            return false;
    }
    for (; at < count; ++at)
        if (text[at].attribute != attribute || !isPlainAscii(text[at].character)) return false;

    beginDrawing();
    if (cursorRow_ != row || cursorColumn_ != from) {
        if (cursorRow_ == row && cursorColumn_ < from && gapRewritable(cells, from)) {
            while (cursorColumn_ < from) putCell(cells[cursorColumn_ - 1]);
        } else {
            moveTo(row, from);
        }
    }
    setAttribute(attribute);
    char* const next = out_.room(static_cast<std::size_t>(count));
    Cell* const shown = shadow + (from - 1);
    for (at = 0; at + 4 <= count; at += 4) {
        const Word four = cell_words::load(text + at);
        cell_words::storeCharacters(next + at, four);
        cell_words::store(shown + at, four);
    }
    for (; at < count; ++at) {
        next[at] = static_cast<char>(text[at].character);
        shown[at] = text[at];
    }
    out_.advance(static_cast<std::size_t>(count));
    cursorColumn_ = to + 1;
    return true;
}

// Whether the cells between the cursor and a column on its row can be sent
// again in the colours in force, one byte each, instead of moving over them.
bool TerminalRenderer::gapRewritable(const Cell* cells, int toColumn) const {
    if (toColumn - cursorColumn_ > kRewriteGap || attribute_ < 0) return false;
    for (int column = cursorColumn_; column < toColumn; ++column) {
        const Cell cell = cells[column - 1];
        if (glyphSizes_[cell.character] != 1 || !inColoursInForce(cell)) return false;
    }
    return true;
}

// Whether a cell shows right in the colours in force (a blank needs only the background).
bool TerminalRenderer::inColoursInForce(Cell cell) const { return showsIn(cell, attribute_); }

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
    Sequence best;
    appendCursorPosition(best, row, column);
    auto consider = [&best](const Sequence& candidate) {
        if (candidate.size() < best.size()) best = candidate;
    };
    auto returnThenStep = [](std::string_view start, int column) {
        Sequence sequence;
        sequence += start;
        if (column > 1) appendColumnStep(sequence, column - 1);
        return sequence;
    };
    if (cursorRow_ == row) {
        consider(returnThenStep("\r", column));
        // From just after the last column the terminal may be waiting to wrap,
        // and steps are not counted from where the cursor seems to be.
        if (cursorColumn_ <= width()) {
            Sequence step;
            appendColumnStep(step, column - cursorColumn_);
            consider(step);
        }
    } else if (cursorRow_ != 0 && row == cursorRow_ + 1 && lineFeedMoves(cursorRow_)) {
        consider(returnThenStep("\r\n", column));
    }
    out_ += best.view();
    cursorRow_ = row;
    cursorColumn_ = column;
}

// Whether a line feed on a row only moves the cursor down (and never scrolls).
bool TerminalRenderer::lineFeedMoves(int fromRow) const {
    return regionBottom_ != 0 && fromRow != regionBottom_ && fromRow < height();
}

inline void TerminalRenderer::setAttribute(std::uint8_t attribute) {
    const int wanted = attribute & 0x7F;
    if (attribute_ >= 0 && backgroundOf(attribute_) == backgroundOf(wanted)) {
        // The usual change: SGR with the new foreground alone. It is copied
        // always and taken in only when the foreground differs, without a
        // branch on that: lines of text change colour at random.
        const ShortSequence& change = foregroundChanges_[static_cast<std::size_t>(foregroundOf(wanted))];
        std::memcpy(out_.room(change.bytes.size()), change.bytes.data(), change.bytes.size());
        out_.advance(change.size * static_cast<std::size_t>(attribute_ != wanted));
        attribute_ = wanted;
        return;
    }
    setColours(wanted);
}

void TerminalRenderer::setColours(int wanted) {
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
        out_ += foregroundCodes_[static_cast<std::size_t>(foregroundOf(wanted))];
    }
    if (attribute_ < 0 || backgroundOf(attribute_) != backgroundOf(wanted)) {
        separate();
        out_ += backgroundCodes_[static_cast<std::size_t>(backgroundOf(wanted))];
    }
    out_ += 'm';
    attribute_ = wanted;
}

// The SGR parameters that set a colour as the foreground or the background.
std::string TerminalRenderer::colorCode(bool foreground, int color) const {
    std::string code;
    if (capabilities_.trueColor) {
        const Rgb& rgb = kVgaPalette[static_cast<std::size_t>(color)];
        code += foreground ? "38;2;" : "48;2;";
        appendNumber(code, rgb.red);
        code += ';';
        appendNumber(code, rgb.green);
        code += ';';
        appendNumber(code, rgb.blue);
        return code;
    }
    const int base = foreground ? (color < 8 ? 30 : 90) : 40;
    appendNumber(code, base + kTerminalColorOf[static_cast<std::size_t>(color & 0x07)]);
    return code;
}

// The colours for a cell; a blank needs only its background.
inline void TerminalRenderer::setLookOf(Cell cell) {
    if (isBlank(cell.character) && attribute_ >= 0 && backgroundOf(attribute_) == backgroundOf(cell.attribute)) return;
    setAttribute(cell.attribute);
}

void TerminalRenderer::putCell(Cell cell) {
    std::memcpy(out_.room(kGlyphRoom), glyphBytes_[cell.character].data(), kGlyphRoom);
    out_.advance(glyphSizes_[cell.character]);
    ++cursorColumn_;
}

// Sends the cell at a column of a row and the changed cells after it that
// show in the colours in force, up to column last; the cursor stands on the
// column. Without a shadow (a row whose look is unknown) every cell counts as
// changed. Returns the column of the last cell sent.
template <bool WithShadow>
int TerminalRenderer::putRun(const Cell* cells, const Cell* shadow, int column, int last) {
    const int attribute = attribute_;
    const Word attributeLanes = cell_words::lanesOf(static_cast<std::uint8_t>(attribute));
    const std::array<char, 4>* const glyphBytes = glyphBytes_.data();
    const std::uint8_t* const glyphSizes = glyphSizes_.data();
    // Each glyph is copied as 4 bytes and takes its own size of them.
    char* const start = out_.room(static_cast<std::size_t>(last - column + 1) * kGlyphRoom);
    char* next = start;
    int index = column - 1;  // of the next cell, from 0
    int sendTo = index + 1;  // the cells before it go out
    for (;;) {
        for (; index < sendTo; ++index) {
            const std::uint8_t character = cells[index].character;
            std::memcpy(next, glyphBytes[character].data(), kGlyphRoom);
            next += glyphSizes[character];
        }
        // The usual cells: printable ASCII characters, their own glyphs, in
        // exactly the colours in force, other than the ones shown; four at a
        // time while there are four.
        auto usual = [&](int at) {
            const Cell cell = cells[at];
            return cell.attribute == attribute && isPlainAscii(cell.character) &&
                   (!WithShadow || cell.character != shadow[at].character);
        };
        auto usualFour = [&](int at) {
            const Word four = cell_words::load(cells + at);
            const Word characters = cell_words::charactersOf(four);
            bool usual = cell_words::attributesOf(four) == attributeLanes &&
                         cell_words::allWithin(characters, ' ' + 1, 0x7E);
            if constexpr (WithShadow)
                usual = usual && cell_words::noneZero(characters ^ cell_words::charactersOf(cell_words::load(shadow + at)));
            return usual;
        };
        while (index + 4 <= last && usualFour(index)) {
            cell_words::storeCharacters(next, cell_words::load(cells + index));
            next += 4;
            index += 4;
        }
        while (index + 1 < last && usual(index) && usual(index + 1)) {
            next[0] = static_cast<char>(cells[index].character);
            next[1] = static_cast<char>(cells[index + 1].character);
            next += 2;
            index += 2;
        }
        while (index < last && usual(index)) *next++ = static_cast<char>(cells[index++].character);
        if (index == last) break;
        const Cell cell = cells[index];
        if (!showsIn(cell, attribute)) break;
        sendTo = index + 1;
        if (WithShadow && sameLook(cell, shadow[index])) {
            // A short gap before a changed cell goes out again, as it would
            // between two runs, when its cells show in the colours in force
            // with one byte each.
            int end = index + 1;
            while (end < last && end - index <= kRewriteGap && sameLook(cells[end], shadow[end])) ++end;
            if (end == last || end - index > kRewriteGap) break;
            bool oneByteEach = true;
            for (int gap = index; gap < end; ++gap)
                oneByteEach = oneByteEach && glyphSizes[cells[gap].character] == 1 && showsIn(cells[gap], attribute);
            if (!oneByteEach) break;
            sendTo = end;
        }
    }
    out_.advance(static_cast<std::size_t>(next - start));
    cursorColumn_ = index + 1;
    return index;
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
