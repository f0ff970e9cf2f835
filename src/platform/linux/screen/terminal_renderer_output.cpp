// The renderer's output: the colours in force, the glyphs of cells, and the
// buffer handed to the byte sink.
#include <algorithm>
#include <cstring>

#include "platform/linux/screen/cell_looks.h"
#include "platform/linux/screen/escape_sequences.h"
#include "platform/linux/screen/terminal_renderer.h"

namespace platform::linux_host {

namespace {

// A long run of output goes out in pieces of this size, so that the terminal
// draws one while the next is prepared.
constexpr std::size_t kFlushThreshold = 8 * 1024;

// A blank on the black background: nothing a row shows.
bool showsNothing(Cell cell) { return isBlank(cell.character) && backgroundOf(cell.attribute) == 0; }

}  // namespace

// SGR: a full reset the first time (nothing else may linger), then only the
// colours that change.
void TerminalRenderer::setColours(int wanted) {
    if (wanted == attribute_) return;
    out_ += escape::kControlSequence;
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
        out_ += colors_.foreground(foregroundOf(wanted));
    }
    if (attribute_ < 0 || backgroundOf(attribute_) != backgroundOf(wanted)) {
        separate();
        out_ += colors_.background(backgroundOf(wanted));
    }
    out_ += escape::kRenditionFinal;
    attribute_ = wanted;
}

// The colours for a cell; a blank needs only its background.
void TerminalRenderer::setLookOf(Cell cell) {
    if (isBlank(cell.character) && attribute_ >= 0 && backgroundOf(attribute_) == backgroundOf(cell.attribute)) return;
    setAttribute(cell.attribute);
}

void TerminalRenderer::putCell(Cell cell) {
    std::memcpy(out_.room(GlyphEncoding::kRoom), glyphs_.bytes(cell.character).data(), GlyphEncoding::kRoom);
    out_.advance(glyphs_.size(cell.character));
    ++cursorColumn_;
    followImmediateWrap();
}

void TerminalRenderer::flushIfLarge() {
    if (out_.size() >= kFlushThreshold) flush();
}

void TerminalRenderer::flush() {
    if (out_.empty()) return;
    if (!rowsBelowNotice_) {
        sink_(out_.view());
        out_.clear();
        return;
    }
    // While the bytes go out the terminal shows the rows before or after
    // them, or a mix: the later of the two rows is below the text of each.
    const int after = firstWindowRowBelowLastLine();
    const int before = rowsBelowNoticed_;
    rowsBelowNotice_(before == 0 || after == 0 ? 0 : std::max(before, after));
    sink_(out_.view());
    out_.clear();
    rowsBelowNotice_(rowsBelowNoticed_ = after);
}

// The first window row below the last row in view that shows text, as the
// shadow has it (a row whose look is unknown counts as text); 0 where the
// window's last row is that row or below it.
int TerminalRenderer::firstWindowRowBelowLastLine() {
    int row = view_.lastRow();
    for (; row >= view_.firstRow(); --row) {
        const ShadowRow& shown = shadowRow(row);
        if (!shown.known) break;
        if (shown.blank()) continue;
        int column = 1;
        while (column <= view_.shownColumns() && showsNothing(shown.cellAt(column))) ++column;
        if (column <= view_.shownColumns()) break;
    }
    const int below = view_.windowRow(row) + 1;
    return below <= view_.windowRows() ? below : 0;
}

}  // namespace platform::linux_host
