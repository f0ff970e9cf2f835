// The terminal as a line device: the view chosen where the terminal is shared
// with other programs (standard output goes elsewhere while the keys come
// from the terminal) or where its entry cannot move the cursor (TERM=dumb).
//
// It shows no grid. What the console writes comes as a transcript of texts
// and CR LF line ends (platform/terminal.h), and is shown line after line
// from where the terminal's cursor stood at start: nothing is cleared, no row
// is addressed, no colour is set. The answer being typed is drawn after its
// prompt on the cursor's row with backspaces, carriage returns and the row's
// own characters written again (terminal_line.h), as a window that follows
// the cursor when it is longer than the row has room for.
//
// Who shows the transcript:
// - Here: standard output is the terminal itself, or a file or a device that
//   nobody shows: the view writes the transcript.
// - ByReader: standard output is a pipe, whose reader (tee, a pager) may show
//   it on the same terminal. The view writes none of it but follows it, as
//   written at its cursor. Before it draws, it waits until the reader has
//   taken what was sent, so that the prompt is on the terminal before its
//   answer; and the answer's echo is taken back on Enter at once, since the
//   reader's copy brings the finished text.
// - Nowhere: neither the keys nor the output are the terminal.
//
// The terminal's cursor stays shown, in the editor's shape while an answer is
// typed where the entry lets it be set (line_cursor.h).
//
// At the end the cursor is left at the start of a fresh row below everything
// written, in the terminal's own shape, for the shell's prompt.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/glyph_encoding.h"
#include "platform/linux/line/answer_window.h"
#include "platform/linux/line/line_cursor.h"
#include "platform/linux/line/terminal_line.h"
#include "platform/terminal.h"

namespace platform::linux_host {

enum class TranscriptShown { Here, ByReader, Nowhere };

// What the view reaches of the terminal session and the standard streams.
struct LineDeviceWiring {
    std::function<void(std::string_view)> write;  // bytes to the terminal
    std::function<int()> columns;                 // the terminal's width now; 0 when not known
    std::function<void()> flushOutput;            // what waits for standard output written out
    std::function<void()> waitForReader;          // until the pipe's reader has taken it
    std::function<bool()> takeLineBroken;         // a stop has left the terminal to the shell since
    std::function<void(bool)> noteLineBegun;      // whether a fresh row is owed at a signal's ending
    // The cursor's shape the program wants now (the display memory's);
    // empty where the terminal's shape is not to be set.
    std::function<CursorShape()> cursorShape;
    escape::ShortSequence ownCursorShape;         // the terminal's own shape back
    std::function<void()> noteCursorLookChanged;  // before the first shape is sent
};

class LineDeviceView final : public Terminal {
public:
    LineDeviceView(TranscriptShown shown, bool utf8, int width, RightMargin margin, LineDeviceWiring wiring);

    void present() override;
    void bell() override;
    bool isLineDevice() const override { return true; }
    void transcribe(std::string_view bytes) override;
    void showAnswer(std::string_view text, std::size_t editPosition) override;
    void endAnswer(AnswerEnd how) override;

    // At the ending: everything shown, and the cursor on a fresh row.
    void finish();

private:
    struct Answer {
        std::string text;
        std::size_t position = 0;
    };
    // The row as it is to be shown: the transcript's row and the answer over it.
    void bringShownRowUpToDate();
    // The row with the answer drawn after the transcript's cursor, and the cursor's column.
    std::string rowWithAnswer(int& cursor);
    void takeTranscriptHere(std::string_view bytes);
    void followWidth();
    // Standard output written out, and the pipe's reader given the time to show it.
    void letReaderCatchUp();
    void send();

    TranscriptShown shown_;
    LineDeviceWiring wiring_;
    GlyphEncoding glyphs_;
    TerminalLine onTerminal_;  // what the terminal shows
    TerminalLine transcript_;  // what it shows of the transcript alone
    std::optional<Answer> answer_;
    AnswerWindow window_;
    LineCursor cursor_;
    bool sentToReader_ = false;  // transcript bytes the reader may not have shown yet
    std::string out_;
    std::string discarded_;  // what the transcript's own row would have sent
};

}  // namespace platform::linux_host
