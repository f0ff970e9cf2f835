// The line device's view, read through a teletype of the test's own that
// takes only text, CR, LF, BS and BEL (anything else fails the test), with
// the three ways a terminal has of going on after its last column; where the
// view is to set the cursor's shape, DECSCUSR too.
#include "platform/linux/line/line_device_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/linux/line/answer_window.h"

namespace {

using platform::AnswerEnd;
using platform::CursorShape;
using platform::linux_host::AnswerWindow;
using platform::linux_host::LineDeviceView;
using platform::linux_host::LineDeviceWiring;
using platform::linux_host::RightMargin;
using platform::linux_host::TranscriptShown;

// A terminal that knows no control sequence: its rows of characters (UTF-8
// sequences kept whole, one a cell) and its cursor.
struct Teletype {
    int width = 40;
    RightMargin margin = RightMargin::WrapsOnNextCharacter;
    std::vector<std::vector<std::string>> rows{{}};
    int row = 0;
    int column = 0;
    bool waiting = false;  // on the last column, the wrap owed (xenl)
    int bells = 0;
    std::string refused;  // bytes a teletype cannot take
    // DECSCUSR, where taken: the style's number, "0" the terminal's own.
    bool takesCursorStyle = false;
    std::string cursorStyle = "0";
    int cursorStylesTaken = 0;

    void take(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            const std::string_view rest = bytes.substr(i);
            if (takesCursorStyle && rest.size() >= 5 && rest.starts_with("\x1b[") && rest.substr(3, 2) == " q") {
                cursorStyle = std::string(rest.substr(2, 1));
                ++cursorStylesTaken;
                i += 4;
            } else if (byte == '\r') {
                column = 0;
                waiting = false;
            } else if (byte == '\n') {
                down();
            } else if (byte == '\b') {
                if (waiting)
                    refused += "BS on the last column";
                else if (column > 0)
                    --column;
            } else if (byte == '\a') {
                ++bells;
            } else if (byte < 0x20 || byte == 0x7F) {
                refused += bytes[i];
            } else {
                std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
                put(std::string(bytes.substr(i, length)));
                i += length - 1;
            }
        }
    }
    void down() {
        waiting = false;
        ++row;
        if (row == static_cast<int>(rows.size())) rows.emplace_back();
    }
    void put(const std::string& glyph) {
        if (waiting) {
            down();
            column = 0;
        }
        std::vector<std::string>& cells = rows[static_cast<std::size_t>(row)];
        if (static_cast<int>(cells.size()) <= column) cells.resize(static_cast<std::size_t>(column) + 1, " ");
        cells[static_cast<std::size_t>(column)] = glyph;
        if (column < width - 1) {
            ++column;
        } else if (margin == RightMargin::WrapsOnNextCharacter) {
            waiting = true;
        } else if (margin == RightMargin::MovesOnAtOnce) {
            down();
            column = 0;
        }  // no wrap: the next character lands on the last column again
    }
    std::vector<std::string> text() const {
        std::vector<std::string> lines;
        for (const auto& cells : rows) {
            std::string line;
            for (const std::string& cell : cells) line += cell;
            line.erase(line.find_last_not_of(' ') + 1);
            lines.push_back(line);
        }
        return lines;
    }
};

// A view on a teletype, with standard output that the test writes as the
// console would and that, shown by a reader, reaches the teletype when it is
// flushed.
class LineDevice {
public:
    LineDevice(TranscriptShown shown, int width = 40, RightMargin margin = RightMargin::WrapsOnNextCharacter,
               bool utf8 = true, bool setsCursorShape = false)
        : shown_(shown) {
        screen.width = width;
        screen.margin = margin;
        screen.takesCursorStyle = setsCursorShape;
        LineDeviceWiring wiring;
        wiring.write = [this](std::string_view bytes) {
            sent += bytes;
            screen.take(bytes);
        };
        wiring.columns = [this] { return screen.width; };
        wiring.flushOutput = [this] {
            if (shown_ == TranscriptShown::ByReader) screen.take(output);
            output.clear();
        };
        wiring.waitForReader = [this] { ++readerWaits; };
        wiring.takeLineBroken = [this] { return std::exchange(lineBroken, false); };
        wiring.noteLineBegun = [this](bool begun) { lineBegun = begun; };
        if (setsCursorShape) {
            wiring.cursorShape = [this] { return shape; };
            wiring.ownCursorShape = platform::linux_host::escape::ShortSequence::of("\x1b[0 q");
            wiring.noteCursorLookChanged = [this] {
                ++lookNotices;
                escapesBeforeNotice += std::count(sent.begin(), sent.end(), '\x1b');
            };
        }
        view.emplace(shown, utf8, width, margin, std::move(wiring));
    }

    // What the console writes: to standard output and to the transcript.
    void write(std::string_view bytes) {
        view->transcribe(bytes);
        output += bytes;
    }
    void type(std::string_view text, std::size_t position) {
        view->showAnswer(text, position);
        view->present();
    }
    // The typed answer ends with Enter: taken back, written, its line end.
    void enter(std::string_view text) {
        view->endAnswer(AnswerEnd::TakenBack);
        write(text);
        write("\r\n");
    }

    std::optional<LineDeviceView> view;
    Teletype screen;
    std::string sent;
    std::string output;
    int readerWaits = 0;
    bool lineBroken = false;
    bool lineBegun = false;
    CursorShape shape = CursorShape::Hidden;  // as the console sets it in the display memory
    int lookNotices = 0;
    long escapesBeforeNotice = 0;

private:
    TranscriptShown shown_;
};

TEST(LineDeviceView, TheAnswerIsEditedAfterItsPromptAndTheTranscriptFollows) {
    for (TranscriptShown shown : {TranscriptShown::Here, TranscriptShown::ByReader}) {
        SCOPED_TRACE(static_cast<int>(shown));
        LineDevice device(shown);
        device.write("a heading\r\nhow many? ");
        device.view->present();
        EXPECT_EQ(device.screen.text(), (std::vector<std::string>{"a heading", "how many?"}));
        struct {
            int line;
            std::string text;
            std::size_t position;
            std::string row;
            int column;
        } steps[] = {
            {__LINE__, "3", 1, "how many? 3", 11},   {__LINE__, "3x", 2, "how many? 3x", 12},
            {__LINE__, "3", 1, "how many? 3", 11},   {__LINE__, "3", 0, "how many? 3", 10},
            {__LINE__, "13", 1, "how many? 13", 11}, {__LINE__, "", 0, "how many?", 10},
            {__LINE__, "12", 2, "how many? 12", 12},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.line);
            device.type(step.text, step.position);
            EXPECT_EQ(device.screen.text()[1], step.row);
            EXPECT_EQ(device.screen.column, step.column);
            EXPECT_TRUE(device.lineBegun);
        }
        device.enter("12");
        device.write("next? ");
        device.view->present();
        EXPECT_EQ(device.screen.text(), (std::vector<std::string>{"a heading", "how many? 12", "next?"}));
        EXPECT_EQ(device.screen.refused, "");
    }
}

TEST(LineDeviceView, TheFinishedAnswerOverItsOwnEchoCostsOnlyTheLineEnd) {
    LineDevice device(TranscriptShown::Here);
    device.write("? ");
    device.type("abc", 3);
    device.sent.clear();
    device.enter("abc");
    device.view->present();
    EXPECT_EQ(device.sent, "\r\n");
}

TEST(LineDeviceView, AReaderShowsThePromptBeforeTheAnswerAndItsCopyReplacesTheEcho) {
    LineDevice device(TranscriptShown::ByReader);
    device.write("how many? ");
    EXPECT_EQ(device.screen.text()[0], "");  // the reader has not seen it yet
    device.type("12", 2);
    EXPECT_EQ(device.readerWaits, 1);
    EXPECT_EQ(device.screen.text()[0], "how many? 12");
    device.type("123", 3);
    EXPECT_EQ(device.readerWaits, 1);  // nothing new for the reader: no wait
    device.view->endAnswer(AnswerEnd::TakenBack);
    // Taken back at once, before the reader shows the finished text.
    EXPECT_EQ(device.screen.text()[0], "how many?");
    EXPECT_EQ(device.screen.column, 10);
    device.write("123\r\nnext? ");
    device.view->present();
    EXPECT_EQ(device.screen.text(), (std::vector<std::string>{"how many? 123", "next?"}));
    EXPECT_EQ(device.readerWaits, 2);
    EXPECT_EQ(device.sent.find_first_not_of("123\b "), std::string::npos) << device.sent;
}

TEST(LineDeviceView, AtTheBreakTheAnswerStaysAndTheEndIsOnAFreshRow) {
    for (TranscriptShown shown : {TranscriptShown::Here, TranscriptShown::ByReader}) {
        SCOPED_TRACE(static_cast<int>(shown));
        LineDevice device(shown);
        device.write("how many? ");
        // Typed ahead: nothing was drawn before the break.
        device.view->showAnswer("12", 2);
        device.view->endAnswer(AnswerEnd::Kept);
        device.write("*Break*");
        device.view->present();
        EXPECT_EQ(device.screen.text()[0], "how many? 12*Break*");
        EXPECT_TRUE(device.lineBegun);
        device.view->finish();
        EXPECT_EQ(device.screen.text(), (std::vector<std::string>{"how many? 12*Break*", ""}));
        EXPECT_EQ(device.screen.column, 0);
        EXPECT_FALSE(device.lineBegun);
    }
}

TEST(LineDeviceView, AnEndOnAFreshRowAddsNoLineEnd) {
    LineDevice device(TranscriptShown::Here);
    device.write("last line\r\n");
    device.view->finish();
    EXPECT_EQ(device.sent, "last line\r\n");
}

TEST(LineDeviceView, ALongAnswerIsAWindowThatFollowsTheCursorAndNeverLeavesTheRow) {
    LineDevice device(TranscriptShown::Here);
    device.write(" 1: ");
    std::string text;
    for (int i = 0; i < 100; ++i) text += static_cast<char>('a' + i % 26);
    device.type(text, 100);
    // 35 cells after the prompt, up to the column before the last: the last 34 and the cursor.
    EXPECT_EQ(device.screen.text(), (std::vector<std::string>{" 1: " + text.substr(66)}));
    EXPECT_EQ(device.screen.column, 38);
    device.type(text, 0);
    EXPECT_EQ(device.screen.text(), (std::vector<std::string>{" 1: " + text.substr(0, 35)}));
    EXPECT_EQ(device.screen.column, 4);
    device.enter(text);
    device.view->present();
    // The transcript runs on over the rows as the terminal wraps it.
    EXPECT_EQ(device.screen.text(),
              (std::vector<std::string>{" 1: " + text.substr(0, 36), text.substr(36, 40), text.substr(76), ""}));
    EXPECT_EQ(device.screen.refused, "");
}

TEST(LineDeviceView, ARowOfTheTerminalsWidthAndItsLineEndTakeOneRowOnEveryMargin) {
    for (RightMargin margin :
         {RightMargin::WrapsOnNextCharacter, RightMargin::MovesOnAtOnce, RightMargin::NotKnownToWrap}) {
        SCOPED_TRACE(static_cast<int>(margin));
        LineDevice device(TranscriptShown::Here, 40, margin);
        device.write(std::string(40, '=') + "\r\n" + std::string(45, '-') + "\r\nend");
        device.view->present();
        EXPECT_EQ(device.screen.text(),
                  (std::vector<std::string>{std::string(40, '='), std::string(40, '-'), std::string(5, '-'), "end"}));
    }
}

TEST(LineDeviceView, AnAnswersControlCharactersShowAsGlyphsNeverAsControlCodes) {
    for (bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8);
        LineDevice device(TranscriptShown::Here, 40, RightMargin::WrapsOnNextCharacter, utf8);
        device.write("? ");
        device.type("a\x01\x1a", 3);
        device.enter("a\x01\x1a");
        EXPECT_EQ(device.screen.text()[0], utf8 ? "? a\u263A\u2192" : "? a??");
        EXPECT_EQ(device.screen.refused, "");
    }
}

TEST(LineDeviceView, AfterAStopThePromptAndTheAnswerComeAgainOnAFreshRow) {
    LineDevice device(TranscriptShown::ByReader);
    device.write("how many? ");
    device.type("12", 2);
    // The stop: the put-back ended the row, the shell wrote its lines.
    device.screen.take("\r\n[1]+ Stopped\r\n$ fg\r\n");
    device.lineBroken = true;
    device.view->present();
    EXPECT_EQ(device.screen.text(), (std::vector<std::string>{"how many? 12", "[1]+ Stopped", "$ fg", "how many? 12"}));
    EXPECT_EQ(device.screen.column, 12);
}

// The cursor stays shown, in the editor's shape while it waits for a key
// (an underline in overwrite mode, a block in insert mode) and in the
// terminal's own otherwise and at the end; only a change is sent, and the
// session is told before the first.
TEST(LineDeviceView, TheCursorsShapeShowsTheEditorsModeAndTheTerminalsOwnComesBack) {
    for (TranscriptShown shown : {TranscriptShown::Here, TranscriptShown::ByReader}) {
        SCOPED_TRACE(static_cast<int>(shown));
        LineDevice device(shown, 40, RightMargin::WrapsOnNextCharacter, true, true);
        device.write("how many? ");
        device.view->present();
        EXPECT_EQ(device.sent.find('\x1b'), std::string::npos);
        EXPECT_EQ(device.lookNotices, 0);
        struct {
            int line;
            CursorShape shape;
            std::string text;
            const char* style;
            int taken;
        } steps[] = {
            {__LINE__, CursorShape::Underline, "", "4", 1}, {__LINE__, CursorShape::Underline, "1", "4", 1},
            {__LINE__, CursorShape::Block, "1", "2", 2},  // Ins
            {__LINE__, CursorShape::Block, "12", "2", 2},   {__LINE__, CursorShape::Underline, "12", "4", 3},
            {__LINE__, CursorShape::Block, "123", "2", 4},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.line);
            device.shape = step.shape;
            device.type(step.text, step.text.size());
            EXPECT_EQ(device.screen.cursorStyle, step.style);
            EXPECT_EQ(device.screen.cursorStylesTaken, step.taken);
            EXPECT_EQ(device.screen.text()[0], step.text.empty() ? "how many?" : "how many? " + step.text);
        }
        device.enter("123");
        device.write("press a key ");
        device.shape = CursorShape::Hidden;  // waiting for a key, no answer typed
        device.view->present();
        EXPECT_EQ(device.screen.cursorStyle, "0");
        device.shape = CursorShape::Underline;
        device.view->present();
        EXPECT_EQ(device.screen.cursorStyle, "4");
        device.view->finish();
        EXPECT_EQ(device.screen.cursorStyle, "0");
        EXPECT_EQ(device.screen.cursorStylesTaken, 7);
        EXPECT_EQ(device.screen.text(), (std::vector<std::string>{"how many? 123", "press a key", ""}));
        EXPECT_EQ(device.screen.refused, "");
        EXPECT_EQ(device.lookNotices, 1);
        EXPECT_EQ(device.escapesBeforeNotice, 0);
    }
}

// A stop has put the terminal's own shape back: the editor's comes again.
TEST(LineDeviceView, AfterAStopTheCursorTakesTheEditorsShapeAgain) {
    LineDevice device(TranscriptShown::Here, 40, RightMargin::WrapsOnNextCharacter, true, true);
    device.write("how many? ");
    device.shape = CursorShape::Block;
    device.type("12", 2);
    EXPECT_EQ(device.screen.cursorStyle, "2");
    device.screen.take("\x1b[0 q\r\n$ fg\r\n");
    device.lineBroken = true;
    device.view->present();
    EXPECT_EQ(device.screen.text(), (std::vector<std::string>{"how many? 12", "$ fg", "how many? 12"}));
    EXPECT_EQ(device.screen.cursorStyle, "2");
}

TEST(LineDeviceView, NowhereShowsNothing) {
    LineDevice device(TranscriptShown::Nowhere, 40, RightMargin::WrapsOnNextCharacter, true, true);
    device.shape = CursorShape::Block;
    device.write("how many? ");
    device.type("12", 2);
    device.view->bell();
    device.view->finish();
    EXPECT_EQ(device.sent, "");
}

TEST(AnswerWindow, KeepsTheCursorsCellInViewMovingNoFurtherThanItTakes) {
    AnswerWindow window;
    struct {
        int line;
        std::size_t length, position, start;
    } steps[] = {
        {__LINE__, 9, 9, 0},                            // fits with the cursor after it
        {__LINE__, 10, 10, 1},                          // one more: the window moves by one
        {__LINE__, 20, 20, 11},                         // the end in view
        {__LINE__, 20, 15, 11},                         // inside the window: it stays
        {__LINE__, 20, 3, 3},                           // left of it: it follows
        {__LINE__, 20, 0, 0},   {__LINE__, 12, 12, 3},  // shortened: no blank beyond the cursor's cell
        {__LINE__, 4, 2, 0},                            // fits again
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        EXPECT_EQ(window.follow(step.length, step.position, 10), step.start);
    }
}

}  // namespace
