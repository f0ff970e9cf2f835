// The renderer's fast paths: the three ways the usual output is sent without
// the general path's cell-by-cell work. Each gives exactly the bytes the
// general path gives (terminal_renderer_rows.cpp), and leaves the shadow, the
// cursor and the colours in force as it does:
//
//   1. sendTextOverBlank: a line of printable ASCII text in one set of colours
//      written over a row the terminal left blank goes out as it is, without
//      storing the pending blank and comparing the row first.
//   2. putRun: a run of changed cells in the colours in force, sent at once:
//      printable ASCII four cells at a time, and a short unchanged gap
//      inside the run sent again, as the general path would between two
//      cells.
//   3. setAttribute: a new foreground alone, on the background in force, is a
//      sequence kept ready and copied whole, without building it.
//
// The unit test TerminalRendererFastPaths.GiveTheGeneralPathsBytesExactly runs
// random console work through a renderer with and without them and compares
// every byte.
//
// Measured by bench/screen_lines.sh (into a pseudo-terminal, in turn with cat
// of the same bytes): the listing 4.6 ms against cat's 3.3-3.5 ms, ratio
// 1.34-1.40 of the target 1.5; with fastPaths_ off 7.6 ms, ratio 2.0-2.25.
// The listing into a byte counter: 4.1 ms with them, 7.0 ms without.
#include <array>
#include <cstring>

#include "platform/cell_words.h"
#include "platform/linux/screen/cell_looks.h"
#include "platform/linux/screen/terminal_renderer.h"

namespace platform::linux_host {

using cell_words::Word;

// Printable ASCII characters in one set of colours written over a blank row.
// False, with nothing sent or stored, for any other cells.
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
    reachColumn(row, cells, from);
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
    followImmediateWrap();
    return true;
}

// Sends the cell at a column of a row and the changed cells after it that
// show in the colours in force, up to column last; the cursor stands on the
// column. Without a shadow (a row whose look is unknown) every cell counts as
// changed. Returns the column of the last cell sent.
template <bool WithShadow>
int TerminalRenderer::putRun(const Cell* cells, const Cell* shadow, int column, int last) {
    const int attribute = attribute_;
    const Word attributeLanes = cell_words::lanesOf(static_cast<std::uint8_t>(attribute));
    const GlyphEncoding::Bytes* const glyphBytes = glyphs_.bytesTable();
    const std::uint8_t* const glyphSizes = glyphs_.sizesTable();
    // Each glyph is copied as 4 bytes and takes its own size of them.
    char* const start = out_.room(static_cast<std::size_t>(last - column + 1) * GlyphEncoding::kRoom);
    char* next = start;
    int index = column - 1;  // of the next cell, from 0
    int sendTo = index + 1;  // the cells before it go out
    for (;;) {
        for (; index < sendTo; ++index) {
            const std::uint8_t character = cells[index].character;
            std::memcpy(next, glyphBytes[character].data(), GlyphEncoding::kRoom);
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
            bool usual =
                cell_words::attributesOf(four) == attributeLanes && cell_words::allWithin(characters, ' ' + 1, 0x7E);
            if constexpr (WithShadow)
                usual =
                    usual && cell_words::noneZero(characters ^ cell_words::charactersOf(cell_words::load(shadow + at)));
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
    followImmediateWrap();
    return index;
}

template int TerminalRenderer::putRun<true>(const Cell*, const Cell*, int, int);
template int TerminalRenderer::putRun<false>(const Cell*, const Cell*, int, int);

// The colours of an attribute (the blink bit left out).
void TerminalRenderer::setAttribute(std::uint8_t attribute) {
    const int wanted = attribute & 0x7F;
    if (!fastPaths_ || attribute_ < 0 || backgroundOf(attribute_) != backgroundOf(wanted)) return setColours(wanted);
    // The usual change: SGR with the new foreground alone. It is copied
    // always and taken in only when the foreground differs, without a branch
    // on that: lines of text change colour at random. Measured by
    // bench/screen_lines.sh: the branches on a line's colour (here, in the
    // generator and in rounding) cost about a fifth of the listing's computing.
    const escape::ShortSequence& change = colors_.foregroundChange(foregroundOf(wanted));
    std::memcpy(out_.room(escape::ShortSequence::kCapacity), change.data(), escape::ShortSequence::kCapacity);
    out_.advance(change.size() * static_cast<std::size_t>(attribute_ != wanted));
    attribute_ = wanted;
}

}  // namespace platform::linux_host
