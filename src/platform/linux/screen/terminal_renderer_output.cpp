// The renderer's output: the colours in force, the glyphs of cells, and the
// buffer handed to the byte sink.
#include <cstring>

#include "platform/linux/screen/cell_looks.h"
#include "platform/linux/screen/escape_sequences.h"
#include "platform/linux/screen/terminal_renderer.h"

namespace platform::linux_host {

namespace {

// A long run of output goes out in pieces of this size, so that the terminal
// draws one while the next is prepared.
constexpr std::size_t kFlushThreshold = 8 * 1024;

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
    sink_(out_.view());
    out_.clear();
}

}  // namespace platform::linux_host
