#include "console/line_editor.h"

#include "console/cursor_shape.h"
#include "console/edited_line.h"
#include "console/endings.h"
#include "console/line_on_screen.h"
#include "console/run_time_error.h"

namespace console {

namespace {
constexpr std::uint8_t kEnter = '\r';
constexpr std::uint8_t kLineFeed = '\n';
}  // namespace

std::string LineEditor::editLine() {
    lineBegun_ = false;
    EditedLine line;
    // When neither standard input nor standard output is the console, the
    // screen shows nothing of the editing.
    LineOnScreen screen(console_, console_.consoleIn() || console_.consoleOut());
    for (;;) {
        EditorInput input = waitForInput(line.insertMode());
        if (input.command == EditCommand::TypeCharacter) {
            std::string pending(1, static_cast<char>(input.character));
            bool editingKeyFollows = false;
            while (pending.size() < kMostPendingCharacters && keyWaiting()) {
                input = inputOfKey(console_.waitForKey(platform::CursorShape::Hidden));
                if (input.command != EditCommand::TypeCharacter) {
                    editingKeyFollows = true;
                    break;
                }
                pending += static_cast<char>(input.character);
            }
            typeCharacters(line, screen, pending);
            if (!editingKeyFollows) continue;
        }
        if (carryOut(input.command, line, screen)) break;
    }
    // The finished line follows the prompt on a redirected standard output,
    // which saw nothing of the editing, and in a line device's transcript.
    screen.end(platform::AnswerEnd::TakenBack);
    console_.writeFinishedAnswer(line.text());
    return line.text();
}

EditorInput LineEditor::waitForInput(bool insertMode) {
    if (!console_.consoleIn()) {
        const std::optional<std::uint8_t> byte = console_.readInputByte();
        if (!byte) {
            // Input that ends after part of a line (a file or a printf
            // without a last line end) ends that line as Enter would; the
            // next read finds the end, and the program ends from here.
            if (!lineBegun_) endOnRunTimeError(errors::InputPastEndOfFile);
            lineBegun_ = false;
            return inputOfCharacter(kEnter);
        }
        // A line feed here is the rest of the CR LF that ended the line before.
        if (*byte != kLineFeed) lineBegun_ = true;
        return inputOfCharacter(*byte);
    }
    return inputOfKey(console_.waitForKey(editingCursorShape(insertMode)));
}

// Stays false for redirected input, whose bytes are therefore typed one at a time.
bool LineEditor::keyWaiting() { return console_.consoleIn() && console_.keyWaiting(); }

void LineEditor::typeCharacters(EditedLine& line, LineOnScreen& screen, const std::string& pending) {
    const std::string before = line.text();
    if (!line.type(pending)) {
        console_.bell();
        return;
    }
    screen.show(before, line.text(), line.editPosition());
}

void LineEditor::breakLine(EditedLine& line, LineOnScreen& screen) {
    // "*Break*" is written at the cursor, right after the typed text.
    line.end();
    screen.placeCursor(line.editPosition());
    screen.end(platform::AnswerEnd::Kept);
    endOnBreak();
}

bool LineEditor::carryOut(EditCommand command, EditedLine& line, LineOnScreen& screen) {
    // Comes before the command, so it takes effect even when the command is then refused.
    if (switchesInsertOff(command)) line.switchInsertOff();
    // The command changes the line in place, so the old text is copied for show.
    const std::string before = line.text();
    bool accepted = true;
    switch (command) {
        case EditCommand::TypeCharacter:
            break;  // collected and typed by the caller
        case EditCommand::Enter:
            return true;  // the cursor stays where it stands
        case EditCommand::Break:
            // The throw in endOnBreak keeps control from falling into the Left case.
            breakLine(line, screen);  // does not return
        case EditCommand::Left:
            line.left();
            break;
        case EditCommand::Right:
            accepted = line.right();
            break;
        case EditCommand::Home:
            line.home();
            break;
        case EditCommand::End:
            line.end();
            break;
        case EditCommand::WordLeft:
            line.wordLeft();
            break;
        case EditCommand::WordRight:
            line.wordRight();
            break;
        case EditCommand::EraseToEnd:
            line.eraseToEnd();
            break;
        case EditCommand::EraseLine:
            line.eraseLine();
            break;
        // Changes no text but counts as accepted, so unlike Unused it does not ring the bell.
        case EditCommand::LineFeed:
            break;
        case EditCommand::Backspace:
            line.backspace();
            break;
        case EditCommand::Delete:
            line.deleteCharacter();
            break;
        case EditCommand::Tab:
            accepted = line.tab();
            break;
        case EditCommand::Insert:
            line.toggleInsertMode();
            break;
        case EditCommand::LabelLine:
            console_.toggleLabelLine();
            break;
        case EditCommand::FunctionKey:
            break;
        case EditCommand::Unused:
            accepted = false;
            break;
    }
    if (!accepted) {
        console_.bell();
        return false;
    }
    screen.show(before, line.text(), line.editPosition());
    return false;
}

}  // namespace console
