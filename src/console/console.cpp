#include "console/console.h"

#include <algorithm>
#include <string>

#include "platform/platform.h"

namespace console {

Console::Console(platform::Platform& platform)
    : display_(platform.display),
      terminal_(platform.terminal),
      keyboard_(platform.keyboard),
      streams_(platform.streams),
      consoleIn_(platform.streams.consoleIn()),
      consoleOut_(platform.streams.consoleOut()),
      lineDevice_(platform.terminal.isLineDevice()),
      cursorRow_(std::clamp(platform.display.cursorRow(), 1, platform.display.height() - 1)),
      cursorColumn_(std::clamp(platform.display.cursorColumn(), 1, platform.display.width())) {
    display_.setCursorShape(platform::CursorShape::Hidden);
}

void Console::clearScreen() {
    const platform::Cell blank{' ', attribute()};
    for (int row = 1; row <= scrollAreaBottom(); ++row) display_.fillRow(row, 1, width(), blank);
    if (labelLineShown_)
        drawLabelLine();
    else
        display_.fillRow(height(), 1, width(), blank);
    moveCursor(1, 1);
}

// attribute() returns this value whole, so the mask is what keeps the background black: 17h is
// stored as 07h.
void Console::setForeground(TextColor color) { foreground_ = color & 0x0F; }

void Console::writeText(std::string_view text) {
    // A redirected output is never broken at column W, so its output column
    // can be far past the end of the row: what is left is then negative, and
    // any text but an empty one gets its line end first.
    const long long column = redirected() ? outputColumn_ : cursorColumn_;
    // With W = 80 and column 78, three cells are left (78 to 80); at the past-the-end column 81
    // there are none.
    const long long left = width() - column + 1;
    // At column 1 a line end would gain no room, so a text longer than a row is left for
    // writeWithoutFit to break.
    if (!text.empty() && column > 1 && static_cast<long long>(text.size()) > left) lineEnd();
    writeWithoutFit(text);
}

void Console::writeLine(std::string_view text) {
    writeText(text);
    lineEnd();
}

void Console::lineEnd() {
    if (redirected()) {
        writeRedirected("\r\n");
        outputColumn_ = 1;
    } else {
        transcribe("\r\n");
        screenLineEnd();
    }
}

void Console::writeWithoutFit(std::string_view text) {
    if (redirected()) {
        writeRedirected(text);
        outputColumn_ += static_cast<int>(text.size());
        return;
    }
    transcribe(text);
    // The characters go into the display memory a row's worth at a time, with
    // the deferred break before a run that starts past the end of a row.
    while (!text.empty()) {
        if (cursorColumn_ > width()) screenLineEnd();
        const auto room = static_cast<std::size_t>(width() - cursorColumn_ + 1);
        const std::string_view run = text.substr(0, room);
        display_.putCharacters(cursorRow_, cursorColumn_, run, attribute());
        moveCursor(cursorRow_, cursorColumn_ + static_cast<int>(run.size()));
        text.remove_prefix(run.size());
    }
}

void Console::writeConsoleOutput(std::string_view bytes) {
    if (redirected()) {
        writeRedirected(bytes);
        return;
    }
    if (lineDevice_) {
        // The bell sounds below as on the screen, not a second time from the transcript.
        std::string text(bytes);
        std::erase(text, '\a');
        transcribe(text);
    }
    for (char c : bytes) {
        switch (c) {
            case '\r':
                moveCursor(cursorRow_, 1);
                break;
            case '\n':
                if (cursorRow_ >= scrollAreaBottom())
                    scrollUp();
                else
                    moveCursor(cursorRow_ + 1, cursorColumn_);
                break;
            case '\a':
                bell();
                break;
            default:
                screenWriteCharacter(static_cast<std::uint8_t>(c));
        }
    }
}

void Console::bell() {
    if (redirected())
        writeRedirected("\a");
    else
        terminal_.bell();
}

void Console::writeFinishedAnswer(std::string_view text) {
    if (redirected())
        writeWithoutFit(text);
    else
        transcribe(text);
}

void Console::showAnswer(std::string_view text, std::size_t editPosition) {
    if (lineDevice_) terminal_.showAnswer(text, editPosition);
}

void Console::endAnswer(platform::AnswerEnd how) {
    if (lineDevice_) terminal_.endAnswer(how);
}

// Changes the fields and the display's cursor together; setting the fields alone would let the two
// drift apart. No range is checked, and column may be W + 1.
void Console::moveCursor(int row, int column) {
    cursorRow_ = row;
    cursorColumn_ = column;
    display_.setCursor(row, column);
}

void Console::putCell(int row, int column, std::uint8_t character) {
    display_.setCell(row, column, platform::Cell{character, attribute()});
}

void Console::screenWriteCharacter(std::uint8_t character) {
    if (cursorColumn_ > width()) screenLineEnd();
    putCell(cursorRow_, cursorColumn_, character);
    moveCursor(cursorRow_, cursorColumn_ + 1);
}

void Console::screenLineEnd() {
    // On a 25-row screen a line end on row 24 scrolls rows 1 to 24 and stays on row 24; row 25 is
    // not touched.
    if (cursorRow_ >= scrollAreaBottom()) {
        scrollUp();
        moveCursor(cursorRow_, 1);
    } else {
        moveCursor(cursorRow_ + 1, 1);
    }
}

void Console::scrollUp() { display_.scrollUp(1, scrollAreaBottom(), attribute()); }

void Console::toggleLabelLine() {
    labelLineShown_ = !labelLineShown_;
    if (labelLineShown_)
        drawLabelLine();
    else
        display_.fillRow(height(), 1, width(), platform::Cell{' ', attribute()});
}

void Console::drawLabelLine() {
    // One field of 8 columns per function key: its number, then blanks, since
    // no key has a label in this program.
    const int keys = width() / 8;
    // With 80 columns there are ten fields, and key 10 begins at column (10 - 1) * 8 + 1 = 73.
    for (int key = 1; key <= keys; ++key) {
        const std::string number = std::to_string(key);
        for (int offset = 0; offset < 8; ++offset) {
            const std::uint8_t character =
                offset < static_cast<int>(number.size()) ? static_cast<std::uint8_t>(number[offset]) : ' ';
            putCell(height(), (key - 1) * 8 + offset + 1, character);
        }
    }
}

void Console::writeRedirected(std::string_view bytes) {
    // The line device first, so that it has made room before a reader of the
    // output can show the bytes.
    transcribe(bytes);
    streams_.writeOutput(bytes);
}

void Console::transcribe(std::string_view bytes) {
    if (lineDevice_ && !bytes.empty()) terminal_.transcribe(bytes);
}

platform::Key Console::waitForKey(platform::CursorShape shape) {
    display_.setCursorShape(shape);
    const platform::Key key = keyboard_.takeKey();
    display_.setCursorShape(platform::CursorShape::Hidden);
    return key;
}

bool Console::keyWaiting() { return keyboard_.keyWaiting(); }

void Console::discardTypeAhead() { keyboard_.discardTypeAhead(); }

std::optional<std::uint8_t> Console::readInputByte() { return streams_.readInputByte(); }

void Console::present() { terminal_.present(); }

void Console::finishOutput() {
    display_.setCursorShape(platform::CursorShape::Hidden);
    terminal_.present();
    streams_.flushOutput();
}

}  // namespace console
