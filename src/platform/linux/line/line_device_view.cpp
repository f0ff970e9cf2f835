#include "platform/linux/line/line_device_view.h"

#include <utility>

#include "platform/linux/screen/escape_sequences.h"

namespace platform::linux_host {

LineDeviceView::LineDeviceView(TranscriptShown shown, bool utf8, int width, RightMargin margin, LineDeviceWiring wiring)
    : shown_(shown),
      wiring_(std::move(wiring)),
      glyphs_(utf8),
      onTerminal_(glyphs_, width, margin),
      transcript_(glyphs_, width, margin) {
    if (wiring_.cursorShape) cursor_ = LineCursor(wiring_.ownCursorShape, wiring_.noteCursorLookChanged);
}

void LineDeviceView::followWidth() {
    const int columns = wiring_.columns ? wiring_.columns() : 0;
    if (columns <= 0 || columns == onTerminal_.width()) return;
    onTerminal_.setWidth(columns);
    transcript_.setWidth(columns);
}

std::string LineDeviceView::rowWithAnswer(int& cursor) {
    std::string row = transcript_.cells();
    cursor = transcript_.column();
    if (!answer_) return row;
    // The answer from the transcript's cursor to the column before the last.
    const int start = transcript_.column();
    const int room = transcript_.width() - 1 - start;
    const std::size_t first = window_.follow(answer_->text.size(), answer_->position, room > 0 ? room : 1);
    const std::string_view text = std::string_view(answer_->text).substr(first);
    const std::string_view shown = text.substr(0, room > 0 ? static_cast<std::size_t>(room) : 0);
    row.resize(static_cast<std::size_t>(start), ' ');
    row += shown;
    cursor = start + static_cast<int>(answer_->position - first);
    return row;
}

void LineDeviceView::bringShownRowUpToDate() {
    int cursor = 0;
    const std::string row = rowWithAnswer(cursor);
    onTerminal_.bringTo(row, cursor, out_);
}

void LineDeviceView::send() {
    if (!out_.empty()) {
        wiring_.write(out_);
        out_.clear();
    }
    if (wiring_.noteLineBegun) wiring_.noteLineBegun(!onTerminal_.atLineStart());
}

void LineDeviceView::letReaderCatchUp() {
    wiring_.flushOutput();
    if (sentToReader_ && wiring_.waitForReader) wiring_.waitForReader();
    sentToReader_ = false;
}

void LineDeviceView::present() {
    // Given back after a stop: the shell has had the terminal, and the row
    // with the prompt and the answer is drawn again on a fresh one.
    const bool lineBroken = wiring_.takeLineBroken && wiring_.takeLineBroken();
    if (shown_ == TranscriptShown::Nowhere) {
        wiring_.flushOutput();
        return;
    }
    if (shown_ == TranscriptShown::ByReader) letReaderCatchUp();
    followWidth();
    if (lineBroken) {
        onTerminal_.startAfresh();
        cursor_.ownShapePutBack();
    }
    bringShownRowUpToDate();
    if (wiring_.cursorShape) cursor_.show(wiring_.cursorShape(), out_);
    send();
    if (shown_ == TranscriptShown::Here) wiring_.flushOutput();
}

void LineDeviceView::bell() {
    if (shown_ == TranscriptShown::Nowhere) return;
    out_ += escape::kBell;
}

namespace {
bool onlyBells(std::string_view bytes) { return bytes.find_first_not_of('\a') == std::string_view::npos; }
}  // namespace

void LineDeviceView::takeTranscriptHere(std::string_view bytes) {
    // Characters that stay on the row wait, so that the row is brought up to
    // date with the fewest bytes (the finished answer over its own echo
    // costs none); everything else goes out in order.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::string_view byte = bytes.substr(i, 1);
        const bool character = byte[0] != '\r' && byte[0] != '\n' && byte[0] != '\a';
        if (!character || transcript_.column() >= transcript_.width() - 1) {
            bringShownRowUpToDate();
            onTerminal_.take(byte, &out_);
        }
        transcript_.take(byte, &discarded_);
        discarded_.clear();
    }
}

void LineDeviceView::transcribe(std::string_view bytes) {
    switch (shown_) {
        case TranscriptShown::Nowhere:
            return;
        case TranscriptShown::Here:
            takeTranscriptHere(bytes);
            return;
        case TranscriptShown::ByReader:
            // An echo still shown makes room at once, before the reader shows
            // the bytes; a bell while typing leaves it.
            if (answer_ && !onlyBells(bytes)) {
                answer_.reset();
                bringShownRowUpToDate();
                send();
            }
            onTerminal_.take(bytes, nullptr);
            transcript_.take(bytes, nullptr);
            sentToReader_ = true;
            return;
    }
}

void LineDeviceView::showAnswer(std::string_view text, std::size_t editPosition) {
    if (!answer_) window_.reset();
    answer_ = Answer{std::string(text), editPosition};
}

void LineDeviceView::endAnswer(AnswerEnd how) {
    if (!answer_) return;
    if (how == AnswerEnd::Kept) {
        // The text stays on the row as shown, after its prompt, and what
        // follows goes on after it.
        if (shown_ == TranscriptShown::ByReader) letReaderCatchUp();
        bringShownRowUpToDate();
        transcript_ = onTerminal_;
    }
    answer_.reset();
    if (shown_ == TranscriptShown::ByReader) {
        bringShownRowUpToDate();
        send();
    }
}

void LineDeviceView::finish() {
    if (shown_ == TranscriptShown::Nowhere) return;
    if (shown_ == TranscriptShown::ByReader) letReaderCatchUp();
    answer_.reset();
    bringShownRowUpToDate();
    if (!onTerminal_.atLineStart()) onTerminal_.take("\r\n", &out_);
    cursor_.show(CursorShape::Hidden, out_);
    send();
}

}  // namespace platform::linux_host
