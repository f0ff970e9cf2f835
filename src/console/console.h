// The text console: the program's one way to put text on the screen, or on a
// redirected standard output.
//
// The console keeps the cursor (row 1 to H, column 1 to W + 1, where W + 1 is
// the past-the-end position after a character in the last column), the
// foreground colour, the scroll area (rows 1 to H - 1; row H never scrolls),
// the function-key label line on row H, and the output column of a redirected
// standard output. When standard output is redirected, texts and line ends go
// there as bytes and the screen only sees clears; the line editor still draws
// on the screen through the screen-level operations below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_color.h"
#include "platform/cell.h"
#include "platform/display_memory.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace platform {
struct Platform;
class StandardStreams;
}  // namespace platform

namespace console {

class Console {
public:
    explicit Console(platform::Platform& platform);

    // Blanks the screen in the current attribute (row H holds the label line
    // when it is shown) and puts the cursor at row 1, column 1.
    void clearScreen();
    // Sets the foreground for text written from now on.
    void setForeground(TextColor color);
    // Writes a text at the cursor, by the fit rule: a text that does not fit in
    // what is left of a row that is already begun starts on a fresh row.
    void writeText(std::string_view text);
    // writeText, then lineEnd.
    void writeLine(std::string_view text);
    // Ends the line: column 1 of the next row, scrolling at the bottom of the scroll area.
    void lineEnd();

    // Asks for a text answer: the prompt, one edited line, the text rules.
    std::string readText(std::string_view prompt);
    // Asks for a whole number from -32768 to 32767: the prompt, one edited line, the number rules.
    std::int16_t readWholeNumber(std::string_view prompt);

    // Writes characters as writeText does but without the fit rule (prompts).
    void writeWithoutFit(std::string_view text);
    // Writes bytes as DOS console output does (the run-time error report,
    // "*Break*"): to a redirected standard output unchanged, on the screen with
    // CR to column 1, LF to the next row and BEL as the bell.
    void writeConsoleOutput(std::string_view bytes);
    // Sounds the bell where console output goes: the terminal, or byte 07h on
    // a redirected standard output.
    void bell();
    // The finished answer after its prompt, where a redirected standard output
    // or a line device's transcript shows it (the screen has it already).
    void writeFinishedAnswer(std::string_view text);
    // The answer being typed and the cursor's place in it, for a line device.
    void showAnswer(std::string_view text, std::size_t editPosition);
    // The typing of the answer is over, for a line device.
    void endAnswer(platform::AnswerEnd how);

    bool consoleIn() const { return consoleIn_; }
    bool consoleOut() const { return consoleOut_; }
    TextColor foreground() const { return foreground_; }
    // The attribute for new cells: black background, the current foreground.
    std::uint8_t attribute() const { return foreground_; }

    // Screen-level operations, which act on the screen whatever the output target.
    int width() const { return display_.width(); }
    int height() const { return display_.height(); }
    int scrollAreaBottom() const { return display_.height() - 1; }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    void moveCursor(int row, int column);
    // Stores a character in a cell in the current attribute; the cursor stays.
    void putCell(int row, int column, std::uint8_t character);
    // Writes one character at the cursor with the deferred break after column W.
    void screenWriteCharacter(std::uint8_t character);
    // A line end on the screen alone.
    void screenLineEnd();
    // Scrolls the scroll area up by one row, blanking its last row in the current attribute.
    void scrollUp();

    bool labelLineShown() const { return labelLineShown_; }
    // Shows the function-key label line on row H, or blanks row H when it is shown.
    void toggleLabelLine();

    // Keyboard input: the line editor's keys and the key wait of the endings.
    // Waits for the next key with the cursor shown in the given shape
    // meanwhile, and hides the cursor again once the key has come. A key
    // already waiting is taken at once.
    platform::Key waitForKey(platform::CursorShape shape);
    // Whether a key is waiting in the keyboard buffer; never waits.
    bool keyWaiting();
    // Drops the keys typed ahead.
    void discardTypeAhead();
    // The next byte of a redirected standard input; nothing at its end.
    std::optional<std::uint8_t> readInputByte();

    // Shows on the terminal everything written so far.
    void present();
    // At an ending: hides the cursor and brings the terminal and a redirected
    // standard output up to date.
    void finishOutput();

private:
    bool redirected() const { return !consoleOut_; }
    void drawLabelLine();
    void writeRedirected(std::string_view bytes);
    // Hands bytes to a line device's transcript.
    void transcribe(std::string_view bytes);

    platform::DisplayMemory& display_;
    platform::Terminal& terminal_;
    platform::Keyboard& keyboard_;
    platform::StandardStreams& streams_;
    bool consoleIn_;
    bool consoleOut_;
    bool lineDevice_;
    TextColor foreground_ = colors::White;
    int cursorRow_;
    int cursorColumn_;
    int outputColumn_ = 1;
    bool labelLineShown_ = false;
};

}  // namespace console
