// The line editor: what each key does, the 255-character limit, the
// collection of waiting characters into one change, where the line and the
// cursor stand on the screen, the break, and redirected input and output.
//
// The keyboard of these tests records the screen each time the editor takes a
// key: the cursor's place and shape at a wait tell the edit position and the
// insert mode, and the rows show what the editor had drawn by then.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "console/endings.h"
#include "console/run_time_error.h"
#include "console/start_program.h"
#include "support/memory_platform.h"
#include "support/swapped_device.h"

namespace {

using platform::CursorShape;
using platform::Key;
using platform::ScanCode;
using testing_support::MemoryPlatform;

// The screen as it stood when the editor took a key.
struct Take {
    CursorShape shape;
    int row;
    int column;
    // Index 0 is screen row 1. Trailing blanks do not count: after the prompt "name: " a row is
    // compared with "name:".
    std::vector<std::string> rows;
};

// Passes the scripted keys on and records the screen at every take.
class RecordingKeyboard final : public platform::Keyboard {
public:
    // Keeps a reference, so the machine must outlive this keyboard.
    RecordingKeyboard(MemoryPlatform& machine) : machine_(machine) {}

    // Passed on without a record, so asking whether a key waits adds nothing to takes.
    bool keyWaiting() override { return machine_.keyboard.keyWaiting(); }
    // Records first, then runs the hook, then fetches the key. A take therefore shows the state
    // before its own key has any effect: the result of key n is first seen in take n + 1, which is
    // takes[n].
    platform::Key takeKey() override {
        const platform::DisplayMemory& display = machine_.display;
        Take take{display.cursorShape(), display.cursorRow(), display.cursorColumn(), {}};
        for (int row = 1; row <= display.height(); ++row) take.rows.push_back(machine_.row(row));
        takes.push_back(std::move(take));
        // The screen is already copied here, so whatever the hook draws first appears in the next
        // take.
        if (beforeTake) beforeTake(static_cast<int>(takes.size()));
        return machine_.keyboard.takeKey();
    }
    void discardTypeAhead() override { machine_.keyboard.discardTypeAhead(); }

    std::vector<Take> takes;
    // Called with the number of the take (from 1) before the key is given.
    std::function<void(int)> beforeTake;

private:
    MemoryPlatform& machine_;
};

// The in-memory machine with the recording keyboard and a console built on it.
struct Machine {
    // The members are initialised in the order of their declaration below, and that order matters:
    // keys refers to memory, and host is put together from memory.platform and keys. Moving memory
    // below the others would have them use it before it exists.
    explicit Machine(int width = 80, int height = 25)
        : memory(width, height), keys(memory), host(testing_support::withDevice(memory.platform, keys)) {}

    // Builds the console (after any redirection) on a cleared screen.
    console::Console& start() {
        // Until this call the optional is empty, so edit() must not be called before start().
        // Redirection has to be set up earlier still, as Redirected does in its constructor.
        console.emplace(host);
        console->clearScreen();
        return *console;
    }
    // Makes a new LineEditor for each line. What has to last from one line to the next, such as
    // the place in redirected input, cannot live in the editor object.
    std::string edit() { return console::LineEditor(*console).editLine(); }

    MemoryPlatform memory;
    RecordingKeyboard keys;
    platform::Platform host;
    std::optional<console::Console> console;
};

// Keys for the tables.
constexpr Key kEnter = Key::typed(13);
constexpr Key kLeft = Key::extended(ScanCode::Left);
constexpr Key kRight = Key::extended(ScanCode::Right);
constexpr Key kHome = Key::extended(ScanCode::Home);
constexpr Key kEnd = Key::extended(ScanCode::End);
constexpr Key kCtrlLeft = Key::extended(ScanCode::CtrlLeft);
constexpr Key kCtrlRight = Key::extended(ScanCode::CtrlRight);
constexpr Key kCtrlEnd = Key::extended(ScanCode::CtrlEnd);
constexpr Key kIns = Key::extended(ScanCode::Insert);
constexpr Key kDel = Key::extended(ScanCode::Delete);
constexpr Key kUp = Key::extended(ScanCode::Up);
constexpr Key kF5 = Key::extended(ScanCode::F5);
constexpr Key kBackspace = Key::typed(8);
constexpr Key kTab = Key::typed(9);
constexpr Key kEsc = Key::typed(27);

// A control character or any byte as the key of that character.
constexpr Key ctrl(int code) { return Key::typed(static_cast<std::uint8_t>(code)); }

// The keys of a text, each the key of its character.
std::vector<Key> text(std::string_view characters) {
    std::vector<Key> keys;
    // The cast goes through std::uint8_t because char may be signed: the byte \xFF must become key
    // 255, not -1.
    for (char c : characters) keys.push_back(Key::typed(static_cast<std::uint8_t>(c)));
    return keys;
}

// Joins texts and single keys into one key sequence.
std::vector<Key> keys(std::initializer_list<std::vector<Key>> parts) {
    std::vector<Key> all;
    // Parts are joined in the order given. A braced part such as {kHome, kIns} becomes a vector of
    // its own, so single keys and the result of text() can be mixed.
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// What one run of typeLine leaves behind, as far as the key table checks it.
struct Outcome {
    std::string text;
    // One more than the edit position: after "abc" the position is 3 and the column 4.
    int column;       // of the cursor when Enter was taken; the line starts in column 1
    bool insertMode;  // by the cursor's shape at that wait
    int bells;
};

// Types keys on an empty screen, then Enter at a wait of its own. Typed
// ahead, every key waits in the buffer from the start; otherwise each key
// arrives at a wait of its own.
Outcome typeLine(const std::vector<Key>& sequence, bool typedAhead) {
    // A fresh machine for each call, so no bells, modes or text carry over from an earlier case.
    Machine machine;
    machine.start();
    for (const Key& key : sequence) {
        if (typedAhead)
            machine.memory.keyboard.press(key);
        else
            machine.memory.keyboard.pressLater(key);
    }
    // Enter is held back even in the typed-ahead run. The editor then has to put in what it
    // collected and wait, so the last take shows the finished line and a visible cursor.
    machine.memory.keyboard.pressLater(kEnter);
    Outcome outcome;
    outcome.text = machine.edit();
    // The last take belongs to Enter because the editor takes no key after it.
    const Take& atEnter = machine.keys.takes.back();
    // Holds because the lines given to this function are shorter than a screen row; a case of 80
    // characters or more would end on a lower row.
    EXPECT_EQ(atEnter.row, 1);
    EXPECT_EQ(machine.memory.display.cursorShape(), CursorShape::Hidden) << "hidden once editing is over";
    outcome.column = atEnter.column;
    outcome.insertMode = atEnter.shape == CursorShape::Block;
    EXPECT_NE(atEnter.shape, CursorShape::Hidden) << "shown while waiting";
    outcome.bells = machine.memory.terminal.bells;
    // The screen shows the text that editLine returns.
    EXPECT_EQ(machine.memory.display.rowText(1).substr(0, outcome.text.size()), outcome.text);
    return outcome;
}

// Columns count from 1, so a word move can be checked by counting. In "ab, c9!e" the c is in
// column 5 and the e in column 8: Ctrl+Left from the end stops at 8, then at 5, so digits belong
// to a word while "!" and the comma part words. For Tab, "abcdefghij" with the cursor in column 2
// gets 7 blanks up to column 9; they replace "bcdefgh" in overwrite mode and push it right in
// insert mode.
TEST(LineEditorKeys, WhatEachKeyDoesToTheLineTheCursorAndTheMode) {
    // Eleven codes that the editor puts into the line as characters, which is why the cursor ends
    // in column 12. The control codes with an editing function are tested in rows of their own.
    const std::string ctrlCharacters = "\x01\x04\x0F\x10\x11\x13\x16\x17\x18\x19\x1A";
    struct {
        // Lets the trace of a failed expectation point at its table row.
        int line;
        std::vector<Key> keys;
        std::string text;
        int column;
        bool insertMode;
        int bells;
    } cases[] = {
        {__LINE__, text("abc"), "abc", 4, false, 0},
        {__LINE__, keys({text("abc"), {kHome}, text("X")}), "Xbc", 2, false, 0},
        {__LINE__, keys({text("abc"), {kHome, kIns}, text("X")}), "Xabc", 2, true, 0},
        {__LINE__, keys({text("abc"), {kIns, kLeft}, text("X")}), "abX", 4, false, 0},  // Left switches insert off
        {__LINE__, keys({text("abc"), {kIns}, text("de")}), "abcde", 6, true, 0},
        {__LINE__, keys({text("abc"), {kIns, kIns}}), "abc", 4, false, 0},
        // Backspace
        {__LINE__, keys({text("abc"), {kBackspace}}), "ab", 3, false, 0},
        {__LINE__, keys({text("abc"), {kHome, kBackspace}}), "bc", 1, false, 0},
        {__LINE__, keys({text("abc"), {kLeft, kBackspace}}), "ac", 2, false, 0},
        {__LINE__, {kBackspace}, "", 1, false, 0},
        {__LINE__, keys({text("abc"), {kIns, kBackspace}}), "ab", 3, true, 0},  // leaves insert mode on
        // Del
        {__LINE__, keys({text("abc"), {kHome, kDel}}), "bc", 1, false, 0},
        {__LINE__, keys({text("abc"), {kDel}}), "abc", 4, false, 0},
        {__LINE__, keys({text("abc"), {kIns, kLeft, kLeft, kDel}}), "ac", 2, false, 0},
        // Left, Right, Home, End and their control characters
        {__LINE__, keys({text("ab"), {kRight}}), "ab ", 4, false, 0},
        {__LINE__, keys({text("ab"), {ctrl(28)}}), "ab ", 4, false, 0},
        {__LINE__, keys({text("ab"), {kIns, kRight}}), "ab ", 4, false, 0},
        {__LINE__, keys({text("abc"), {kHome, kRight}}), "abc", 2, false, 0},
        {__LINE__, keys({text("abc"), {ctrl(29), ctrl(29)}}), "abc", 2, false, 0},
        {__LINE__, keys({text("a"), {kLeft, kLeft, kLeft}}), "a", 1, false, 0},
        {__LINE__, keys({text("abc"), {ctrl(11)}, text("X")}), "Xbc", 2, false, 0},
        {__LINE__, keys({text("abc"), {kHome, kEnd}}), "abc", 4, false, 0},
        {__LINE__, keys({text("abc"), {kHome, kIns, ctrl(14)}}), "abc", 4, false, 0},
        // Word moves
        {__LINE__, keys({text("one two"), {kCtrlLeft}}), "one two", 5, false, 0},
        {__LINE__, keys({text("one two"), {kHome, kCtrlRight}}), "one two", 5, false, 0},
        {__LINE__, keys({text("one two"), {ctrl(2), ctrl(2)}}), "one two", 1, false, 0},
        {__LINE__, keys({text("one two"), {kHome, ctrl(6), ctrl(6)}}), "one two", 8, false, 0},
        {__LINE__, keys({text("ab, c9!e"), {kCtrlLeft}}), "ab, c9!e", 8, false, 0},
        {__LINE__, keys({text("ab, c9!e"), {kCtrlLeft, kCtrlLeft}}), "ab, c9!e", 5, false, 0},
        {__LINE__, keys({text("ab, c9!e"), {kHome, kCtrlRight}}), "ab, c9!e", 5, false, 0},
        {__LINE__, keys({text("one  "), {kCtrlLeft}}), "one  ", 1, false, 0},
        {__LINE__, keys({text("  one"), {kHome, kIns, kCtrlRight}}), "  one", 3, false, 0},
        // Erasing
        {__LINE__, keys({text("abcd"), {kLeft, kLeft, kCtrlEnd}}), "ab", 3, false, 0},
        {__LINE__, keys({text("abcd"), {kHome, ctrl(5)}}), "", 1, false, 0},
        {__LINE__, keys({text("hello"), {kIns, kEsc}}), "", 1, false, 0},
        {__LINE__, keys({text("hello"), {ctrl(21)}, text("x")}), "x", 2, false, 0},
        // Tab: blanks to the next multiple of 8, inserted or replacing
        {__LINE__, {kTab}, std::string(8, ' '), 9, false, 0},
        {__LINE__, keys({text("abc"), {kTab}}), "abc     ", 9, false, 0},
        {__LINE__, keys({text("abcdefgh"), {kTab}}), "abcdefgh        ", 17, false, 0},
        {__LINE__, keys({text("abcdefghij"), {kHome, kRight, kTab}}), "a       ij", 9, false, 0},
        {__LINE__, keys({text("abcdefghij"), {kHome, kRight, kIns, kTab}}), "a       bcdefghij", 9, true, 0},
        // Ctrl+J only switches insert off
        {__LINE__, keys({text("ab"), {kIns, ctrl(10)}}), "ab", 3, false, 0},
        // Control characters that are characters of the line, and bytes 127 to 255
        {__LINE__, text(ctrlCharacters), ctrlCharacters, 12, false, 0},
        {__LINE__, text("\x7F\x80\xE0\xFF"), "\x7F\x80\xE0\xFF", 5, false, 0},
        // Function keys are silent; keys without a use ring the bell
        {__LINE__, keys({text("ab"), {kF5, Key::extended(ScanCode::F1), Key::extended(ScanCode::F12)}}), "ab", 3, false,
         0},
        {__LINE__, keys({text("ab"), {kIns, kUp}}), "ab", 3, true, 1},
        {__LINE__,
         keys({text("ab"),
               {Key::extended(ScanCode::Down), Key::extended(ScanCode::CtrlHome), Key::extended(ScanCode::CtrlPageDown),
                Key::extended(ScanCode::PageUp), Key::extended(ScanCode::PageDown), Key::extended(ScanCode::ShiftTab),
                Key::extended(ScanCode::Unassigned)}}),
         "ab", 3, false, 7},
        {__LINE__, keys({text("ab"), {ctrl(7), ctrl(12), ctrl(30), ctrl(31)}}), "ab", 3, false, 4},
        // The cursor pad of an enhanced keyboard acts like the keypad
        {__LINE__, keys({text("abc"), {Key{0xE0, ScanCode::Home}}, text("X")}), "Xbc", 2, false, 0},
    };
    for (const auto& c : cases) {
        // Both ways of arriving must give the same text, column, mode and bells: collecting
        // waiting characters may change when the screen is drawn, but not what the keys do.
        for (const bool typedAhead : {false, true}) {
            SCOPED_TRACE(testing::Message() << "line " << c.line << (typedAhead ? ", typed ahead" : ", one at a time"));
            const Outcome outcome = typeLine(c.keys, typedAhead);
            EXPECT_EQ(outcome.text, c.text);
            EXPECT_EQ(outcome.column, c.column);
            EXPECT_EQ(outcome.insertMode, c.insertMode);
            EXPECT_EQ(outcome.bells, c.bells);
        }
    }
}

// Six keys give six takes, each with the shape left by the keys before it. Ins is therefore itself
// taken under the old shape, and the block shows first at the wait for "b".
TEST(LineEditorKeys, TheCursorShapeFollowsTheModeAtEveryWait) {
    Machine machine;
    machine.start();
    for (const Key& key : keys({text("a"), {kIns}, text("b"), {kIns}, text("c"), {kEnter}}))
        machine.memory.keyboard.pressLater(key);
    machine.edit();
    std::vector<CursorShape> shapes;
    for (const Take& take : machine.keys.takes) shapes.push_back(take.shape);
    using enum CursorShape;
    EXPECT_EQ(shapes, (std::vector<CursorShape>{Underline, Underline, Block, Block, Underline, Underline}));
}

TEST(LineEditorLimit, A256thCharacterOnlyRingsTheBell) {
    for (const bool insertMode : {false, true}) {
        SCOPED_TRACE(insertMode ? "insert" : "overwrite");
        Machine machine;
        machine.start();
        // Each character comes at its own wait, so none are collected into groups; a refusal here
        // concerns one key alone.
        for (int i = 0; i < 255; ++i) machine.memory.keyboard.pressLater(Key::typed('a'));
        if (insertMode) machine.memory.keyboard.pressLater(kIns);
        // This key and the two after it are refused with one bell each, which makes the 3 bells
        // expected below. Right counts because at the end of the line it would add a blank, and
        // Tab because it would add several.
        machine.memory.keyboard.pressLater(Key::typed('b'));
        machine.memory.keyboard.pressLater(kRight);  // a blank at the end is refused as well
        machine.memory.keyboard.pressLater(kTab);
        machine.memory.keyboard.pressLater(kEnter);
        EXPECT_EQ(machine.edit(), std::string(255, 'a'));
        EXPECT_EQ(machine.memory.terminal.bells, 3);
        // 255 characters fill three rows of 80 and leave 15 on the fourth.
        EXPECT_EQ(machine.memory.row(4), std::string(15, 'a'));
    }
}

// The limit applies to the length after the change, not to typing as such. "xy" replaces the first
// two of 255 characters, the length stays 255 and no bell rings.
TEST(LineEditorLimit, OverwritingAFullLineIsAllowed) {
    Machine machine;
    machine.start();
    for (int i = 0; i < 255; ++i) machine.memory.keyboard.pressLater(Key::typed('a'));
    for (const Key& key : keys({{kHome}, text("xy"), {kEnd}, {kEnter}})) machine.memory.keyboard.pressLater(key);
    EXPECT_EQ(machine.edit(), "xy" + std::string(253, 'a'));
    EXPECT_EQ(machine.memory.terminal.bells, 0);
}

TEST(LineEditorLimit, ACollectedGroupThatDoesNotFitIsRefusedAsAWhole) {
    // 256 characters pasted: 16 groups of 16; the last group would pass the limit.
    Machine machine;
    machine.start();
    std::string pasted;
    // Gives every group of 16 its own letter, "a" to "p", so that a wrong cut between groups would
    // show in the text.
    for (int i = 0; i < 256; ++i) pasted += static_cast<char>('a' + i / 16);
    machine.memory.keyboard.type(pasted);
    machine.memory.keyboard.pressLater(kEnter);
    // 15 groups make 240 characters. The 16th would bring the line to 256, so all 16 of its
    // characters are dropped, although 15 of them would have fitted, and the bell rings once for
    // the group.
    EXPECT_EQ(machine.edit(), pasted.substr(0, 240));
    EXPECT_EQ(machine.memory.terminal.bells, 1);
}

// The length of the typed text on the screen at every take, for a line typed on rows 1 to 4.
std::vector<std::size_t> shownLengths(const Machine& machine) {
    std::vector<std::size_t> lengths;
    for (const Take& take : machine.keys.takes) {
        std::size_t length = 0;
        // Adds up the trimmed rows, so it gives the true length only for text without blanks and
        // with no prompt before it. Four rows of 80 are enough for the 255 characters of a full
        // line.
        for (int row = 0; row < 4; ++row) length += take.rows[row].size();
        lengths.push_back(length);
    }
    return lengths;
}

TEST(LineEditorCollection, WaitingCharactersAreShownAsOneChange) {
    Machine machine;
    machine.start();
    machine.memory.keyboard.type("abcdefghijklmnopqrst");  // 20 characters waiting
    machine.memory.keyboard.pressLater(kEnter);
    EXPECT_EQ(machine.edit(), "abcdefghijklmnopqrst");
    std::vector<std::size_t> expected(16, 0);  // the first 16 are collected
    expected.insert(expected.end(), 4, 16);    // then shown while the next 4 are collected
    expected.push_back(20);                    // those are shown before the wait for Enter
    EXPECT_EQ(shownLengths(machine), expected);
    EXPECT_EQ(machine.memory.row(1), "abcdefghijklmnopqrst");
}

// 255 is 15 groups of 16 and a rest of 15. The lengths seen are 0, 16, 32 and so on to 240, then
// 255: 17 different states with 16 changes between them.
TEST(LineEditorCollection, APasteOf255CharactersIsDrawnIn16Changes) {
    Machine machine;
    machine.start();
    machine.memory.keyboard.type(std::string(255, 'p'));
    machine.memory.keyboard.pressLater(kEnter);
    EXPECT_EQ(machine.edit(), std::string(255, 'p'));
    std::vector<std::size_t> distinct;
    // Takes made while a group is being collected show the same length, so neighbours that are
    // equal are counted once.
    for (std::size_t length : shownLengths(machine))
        if (distinct.empty() || distinct.back() != length) distinct.push_back(length);
    std::vector<std::size_t> expected;
    for (std::size_t length = 0; length <= 240; length += 16) expected.push_back(length);
    expected.push_back(255);
    EXPECT_EQ(distinct, expected);
}

// The takes in order are a, b, c, Home, X, Y, Ins, Z and Enter. "XY" must go in while overwrite is
// still in force, giving "XYc"; if Ins acted first, the result would be "XYZabc".
TEST(LineEditorCollection, AnEditingKeyHandsTheCollectionOverFirst) {
    Machine machine;
    machine.start();
    for (const Key& key : keys({text("abc"), {kHome}, text("XY"), {kIns}, text("Z")}))
        machine.memory.keyboard.press(key);
    machine.memory.keyboard.pressLater(kEnter);
    EXPECT_EQ(machine.edit(), "XYZc");
    // Home was taken with "abc" still collected; "XY" was put in over the text before Ins.
    ASSERT_EQ(machine.keys.takes.size(), 9u);
    EXPECT_EQ(machine.keys.takes[3].rows[0], "");
    EXPECT_EQ(machine.keys.takes[6].rows[0], "abc");
    EXPECT_EQ(machine.keys.takes[8].rows[0], "XYZc");
}

// A screen with a prompt written at row 1, ready for a line.
class LineEditorScreen : public ::testing::Test {
protected:
    // Must stay above the console reference, whose initialiser calls start() on it. The console is
    // thus built before a test body runs, so tests that redirect a stream cannot use this fixture.
    Machine machine;
    console::Console& console = machine.start();

    void prompt(std::string_view text) { console.writeWithoutFit(text); }
    void later(const std::vector<Key>& sequence) {
        // Every key gets a wait of its own, so the takes of these tests match the keys one to one
        // and each change is drawn before the next key.
        for (const Key& key : sequence) machine.memory.keyboard.pressLater(key);
    }
    int cursorRow() const { return machine.memory.display.cursorRow(); }
    int cursorColumn() const { return machine.memory.display.cursorColumn(); }
};

// The prompt takes 6 columns, so "hello" stands in columns 7 to 11. The attribute check shows that
// the erasing blanks carry the colour in force, and are not cells of a default colour.
TEST_F(LineEditorScreen, EscBlanksTheFiveCellsAndPutsTheCursorWhereTheHWas) {
    console.setForeground(14);
    prompt("name: ");
    later(keys({text("hello"), {kEsc, kEnter}}));
    EXPECT_EQ(machine.edit(), "");
    EXPECT_EQ(machine.memory.row(1), "name:");
    for (int column = 7; column <= 11; ++column) EXPECT_EQ(machine.memory.attributeAt(1, column), 14);
    EXPECT_EQ(cursorRow(), 1);
    EXPECT_EQ(cursorColumn(), 7);
}

TEST_F(LineEditorScreen, TheLineIsWrittenInTheColourInForce) {
    console.setForeground(10);
    later(keys({text("ab"), {kEnter}}));
    machine.edit();
    EXPECT_EQ(machine.memory.attributeAt(1, 1), 10);
    EXPECT_EQ(machine.memory.attributeAt(1, 2), 10);
}

// Take 5 is the first Left, when "abcd" is fully drawn. Two Lefts bring the position to 2, where X
// replaces the c: "abXd". Two more bring it to 1, and Backspace removes the a, which leaves "bXd"
// and a change that starts at position 0. A redraw of more than the tail, or a move that redraws
// text, would wipe out a mark too early.
TEST_F(LineEditorScreen, AChangeRewritesOnlyTheTailAndAMoveOnlyTheCursor) {
    later(keys({text("abcd"), {kLeft, kLeft}, text("X"), {kLeft, kLeft, kBackspace, kEnter}}));
    // Cells before the change are marked behind the editor's back once "abcd" is shown.
    machine.keys.beforeTake = [this](int take) {
        if (take == 5) machine.memory.display.setCell(1, 1, platform::Cell{'#', 7});
        if (take == 8) machine.memory.display.setCell(1, 3, platform::Cell{'%', 7});
    };
    EXPECT_EQ(machine.edit(), "bXd");
    // Index 7 is take 8, copied before the hook sets the "%" in that same take, so the X is still
    // seen here.
    EXPECT_EQ(machine.keys.takes[7].rows[0], "#bXd") << "only the X was written; Left moved the cursor alone";
    // Backspace at position 0 rewrites the whole text: the marks are gone.
    EXPECT_EQ(machine.memory.row(1), "bXd");
}

// 75 dots and 5 letters fill the row exactly. The cursor goes on to row 2 at once and does not
// stay at the right edge.
TEST_F(LineEditorScreen, ALineEndingInColumn80LeavesTheCursorOnTheNextRow) {
    prompt(std::string(75, '.'));
    later(keys({text("abcde"), {kEnter}}));
    EXPECT_EQ(machine.edit(), "abcde");
    EXPECT_EQ(cursorRow(), 2);
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(machine.keys.takes.back().row, 2) << "already there while waiting for Enter";
    // Starts from row 2, column 1, so it moves to row 3 and leaves row 2 empty.
    console.lineEnd();
    console.writeText("next");
    EXPECT_EQ(machine.memory.row(1), std::string(75, '.') + "abcde");
    EXPECT_EQ(machine.memory.row(2), "");
    EXPECT_EQ(machine.memory.row(3), "next");
}

// Home must return to where the line starts, row 2, column 1, and not to the end of the prompt on
// the row above.
TEST_F(LineEditorScreen, APromptEndingInColumn80StartsTheLineOnTheNextRow) {
    prompt(std::string(80, '?'));
    later(keys({text("xy"), {kHome, kEnter}}));
    EXPECT_EQ(machine.edit(), "xy");
    EXPECT_EQ(machine.keys.takes.front().row, 2);
    EXPECT_EQ(machine.keys.takes.front().column, 1);
    EXPECT_EQ(machine.memory.row(2), "xy");
    EXPECT_EQ(cursorRow(), 2);
    EXPECT_EQ(cursorColumn(), 1);
}

// With 78 dots, "ab" takes columns 79 and 80 and "cd" starts row 2. Two Lefts from behind the d
// reach column 1; the third has to cross to row 1, column 80.
TEST_F(LineEditorScreen, TheLineRunsOnOverRowsAndLeftFromColumn1GoesUp) {
    prompt(std::string(78, '.'));
    later(keys({text("abcd"), {kLeft, kLeft}}));
    later(keys({{kLeft}, {kEnter}}));
    EXPECT_EQ(machine.edit(), "abcd");
    // The last take is for Enter, so the one before it is for the third Left.
    const Take& beforeThirdLeft = machine.keys.takes[machine.keys.takes.size() - 2];
    EXPECT_EQ(beforeThirdLeft.row, 2);
    EXPECT_EQ(beforeThirdLeft.column, 1);
    EXPECT_EQ(cursorRow(), 1);
    EXPECT_EQ(cursorColumn(), 80);
    EXPECT_EQ(machine.memory.row(1), std::string(78, '.') + "ab");
    EXPECT_EQ(machine.memory.row(2), "cd");
}

// The prompt leaves 77 columns, so 77 of the 100 characters stand on row 1 and 23 on row 2. Enter
// does not move the cursor to the end of the text; "next" therefore covers 4 of the 23 and 19
// remain.
TEST_F(LineEditorScreen, EnterOnTheFirstRowOfATwoRowLineLeavesTheCursorThere) {
    prompt("p: ");
    later(keys({text(std::string(100, 'x')), {kHome, kEnter}}));
    EXPECT_EQ(machine.edit(), std::string(100, 'x'));
    EXPECT_EQ(cursorRow(), 1);
    EXPECT_EQ(cursorColumn(), 4);
    console.lineEnd();
    console.writeText("next");
    EXPECT_EQ(machine.memory.row(2), "next" + std::string(19, 'x'))
        << "the next output starts over the line's second row";
}

TEST_F(LineEditorScreen, ALineReachingTheBottomScrollsAndItsStartMovesUp) {
    console.toggleLabelLine();
    console.writeLine("top row");
    // writeLine left the cursor on row 2; 22 line ends bring it to row 24, the last row above the
    // label line.
    for (int row = 2; row < 24; ++row) console.lineEnd();
    prompt("p: ");
    later(keys({text(std::string(85, 'y')), {kHome, kEnter}}));
    EXPECT_EQ(machine.edit(), std::string(85, 'y'));
    EXPECT_EQ(machine.memory.row(1), "") << "the top row has scrolled away";
    // 3 prompt columns and 77 characters fill the row, and the other 8 go to the next. That needs
    // one scroll, after which the editor must count the line's start as row 23: Home relies on it.
    EXPECT_EQ(machine.memory.row(23), "p: " + std::string(77, 'y'));
    EXPECT_EQ(machine.memory.row(24), std::string(8, 'y'));
    EXPECT_EQ(machine.memory.row(25).substr(0, 9), "1       2") << "the label line does not scroll";
    EXPECT_EQ(cursorRow(), 23);
    EXPECT_EQ(cursorColumn(), 4);
}

// The label line is hidden here, yet row 24 is still the last row that scrolls: the full prompt
// moves up to row 23 and the line starts on row 24.
TEST_F(LineEditorScreen, APromptFillingTheBottomRowScrollsBeforeTheFirstKey) {
    for (int row = 1; row < 24; ++row) console.lineEnd();
    prompt(std::string(80, '-'));
    later({kEnter});
    EXPECT_EQ(machine.edit(), "");
    EXPECT_EQ(machine.keys.takes.front().row, 24);
    EXPECT_EQ(machine.keys.takes.front().column, 1);
    EXPECT_EQ(machine.memory.row(23), std::string(80, '-'));
    EXPECT_EQ(machine.memory.row(24), "");
}

TEST_F(LineEditorScreen, CtrlTShowsAndHidesTheLabelLine) {
    console.setForeground(3);
    later(keys({text("ab"), {ctrl(20)}}));
    later(keys({{kLeft, ctrl(20), kEnter}}));
    EXPECT_EQ(machine.edit(), "ab");
    // The keys are a, b, Ctrl+T, Left, Ctrl+T and Enter. Index 3 is the take for Left, the first
    // with the labels drawn, and it shows that the cursor has not moved from column 3.
    const Take& shown = machine.keys.takes[3];
    EXPECT_EQ(shown.rows[24], "1       2       3       4       5       6       7       8       9       10");
    EXPECT_EQ(shown.row, 1);
    EXPECT_EQ(shown.column, 3);
    EXPECT_EQ(machine.memory.row(25), "");
    EXPECT_TRUE(!console.labelLineShown());
    EXPECT_EQ(machine.memory.terminal.bells, 0);
}

TEST_F(LineEditorScreen, CtrlCMovesTheCursorToTheEndAndEndsByTheBreak) {
    for (const Key& breakKey : {ctrl(3), Key::ctrlBreak()}) {
        SCOPED_TRACE(breakKey.isCtrlBreak() ? "Ctrl+Break" : "Ctrl+C");
        // Both keys are tried on the same machine, so the screen is cleared to put the prompt back
        // on row 1.
        console.clearScreen();
        prompt("choose output method: ");
        later({Key::typed('3'), kIns, kHome, breakKey});
        EXPECT_THROW(machine.edit(), console::BreakRequested);
        EXPECT_EQ(cursorRow(), 1);
        // The prompt has 22 characters and the "3" stands in column 23. Home had put the cursor
        // back there, so column 24 shows that the break moved it behind the text.
        EXPECT_EQ(cursorColumn(), 24);
        EXPECT_EQ(machine.memory.display.cursorShape(), CursorShape::Hidden);
    }
}

// Home comes before the break on purpose: if the cursor stayed at the start of the line, "*Break*"
// would be written over "12". A plain MemoryPlatform is used because startProgram supplies the
// console itself.
TEST(LineEditorBreak, BreakIsWrittenRightAfterTheTypedText) {
    MemoryPlatform machine;
    for (const Key& key : keys({text("12"), {kHome, ctrl(3)}})) machine.keyboard.press(key);
    machine.keyboard.pressLater(Key::typed('k'));  // for "Hit any key to return to system"
    const int exitCode = console::startProgram(machine.platform, [](console::Services& services) {
        services.console.clearScreen();
        services.console.writeWithoutFit("choose output method: ");
        console::LineEditor(services.console).editLine();
    });
    EXPECT_EQ(exitCode, console::kExitNormal);
    EXPECT_EQ(machine.row(1), "choose output method: 12*Break*");
}

// Runs the editor on a machine whose standard input gives the bytes.
struct Redirected : Machine {
    explicit Redirected(std::string input, bool outputToo = false) {
        // Done before start(), since the console has to be built after any redirection.
        memory.redirectInput(std::move(input));
        if (outputToo) memory.redirectOutput();
        start();
    }
};

TEST(LineEditorRedirectedInput, EveryByteActsAsTheKeyOfItsCharacter) {
    struct {
        int line;
        // Inputs with an escape followed by a hexadecimal digit are written in two pieces: a \x
        // escape takes in all the digits after it, so \x1b and "de" in one literal would be read
        // as a single number.
        std::string input;
        // One entry for each call of edit(). In "a\r\nb\r\n" the line feed after the first CR must
        // not come back as an empty line, while the second line feed of "a\n\nb\n" must.
        std::vector<std::string> lines;
        int bells;
    } cases[] = {
        {__LINE__, "abc\r", {"abc"}, 0},
        {__LINE__, "abc\n", {"abc"}, 0},          // a line feed alone ends the line
        {__LINE__, "a\r\nb\r\n", {"a", "b"}, 0},  // CR LF is one Enter
        {__LINE__, "a\n\nb\n", {"a", "", "b"}, 0},
        {__LINE__, "ab\tc\r", {"ab      c"}, 0},
        {__LINE__, "x\by\r", {"y"}, 0},
        {__LINE__,
         "abc\x1b"
         "de\r",
         {"de"},
         0},
        {__LINE__,
         "abc\x0b"
         "X\r",
         {"Xbc"},
         0},
        {__LINE__, std::string("a\0b\x07\r", 5), {"ab"}, 2},  // bytes 0 and 7 ring the bell
        {__LINE__, "\x01\x7f\xff\r", {"\x01\x7f\xff"}, 0},
        {__LINE__, std::string(256, 'z') + "\r", {std::string(255, 'z')}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Redirected machine(c.input);
        // All lines of a case come from the same machine, as the second call has to go on where
        // the first one stopped. The row of 256 z's gives 255 and one bell: bytes are not refused
        // in groups of 16 as waiting keys are.
        for (const std::string& expected : c.lines) EXPECT_EQ(machine.edit(), expected);
        EXPECT_EQ(machine.memory.terminal.bells, c.bells);
        EXPECT_EQ(machine.memory.keyboard.keysTaken, 0) << "the keyboard is not read";
        EXPECT_EQ(machine.memory.display.cursorShape(), CursorShape::Hidden);
    }
}

// \x1d acts as Left. Two of them move from position 5 to 3, where "XY" replaces "lo". The prompt's
// 2 columns and the 5 characters put the cursor in column 8.
TEST(LineEditorRedirectedInput, TheTypedLineIsShownOnTheScreen) {
    Redirected machine("hello\x1d\x1dXY\r");
    machine.console->writeWithoutFit("? ");
    EXPECT_EQ(machine.edit(), "helXY");
    EXPECT_EQ(machine.memory.row(1), "? helXY");
    EXPECT_EQ(machine.memory.display.cursorColumn(), 8);
}

TEST(LineEditorRedirectedInput, APartLineAtTheEndIsTakenAndTheNextReadIsInputPastEndOfFile) {
    struct {
        int line;
        std::string input;
        std::vector<std::string> lines;  // taken before the end of the input
    } cases[] = {
        {__LINE__, "", {}},
        {__LINE__, "partial", {"partial"}},
        {__LINE__, "done\r\n", {"done"}},  // the line feed of CR LF begins no line
        {__LINE__, "done\r", {"done"}},
        {__LINE__, "done\n", {"done"}},
        {__LINE__, "a\r\nb", {"a", "b"}},
        {__LINE__, "a\n\nlast", {"a", "", "last"}},
        {__LINE__, "x\by", {"y"}},
        // Bytes of a line that leave it empty are a line all the same.
        {__LINE__, "abc\x1b", {""}},
        {__LINE__, "\b", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Redirected machine(c.input);
        for (const std::string& expected : c.lines) EXPECT_EQ(machine.edit(), expected);
        try {
            machine.edit();
            ADD_FAILURE() << "editLine returned";
        } catch (const console::RunTimeErrorRaised& raised) {
            EXPECT_EQ(raised.error.number, 62);
        }
    }
}

// "abc" was read but the line never finished, so none of it reaches the output; "more" comes after
// the break and is not used. The blank before "*Break*" is the prompt's own.
TEST(LineEditorRedirectedInput, CtrlCEndsByTheBreakWithNothingEchoed) {
    MemoryPlatform machine;
    machine.redirectInput("abc\x03more\r");
    machine.redirectOutput();
    const int exitCode = console::startProgram(machine.platform, [](console::Services& services) {
        services.console.writeWithoutFit("try again? (y/n) ");
        console::LineEditor(services.console).editLine();
    });
    EXPECT_EQ(exitCode, console::kExitNormal);
    EXPECT_EQ(machine.streams.output, "try again? (y/n) *Break*");
    EXPECT_EQ(machine.row(1), "") << "neither stream is the console: the screen shows nothing";
}

// The redirected output gets the finished text once: neither the deleted "a" nor the cursor moves
// appear in it. The 6 characters follow the 78 dots directly, although only 2 columns of an
// 80-column row would be left.
TEST(LineEditorRedirectedOutput, TheFinishedTextFollowsThePromptWithoutTheFitRule) {
    Machine machine;
    machine.memory.redirectOutput();
    console::Console& console = machine.start();
    console.writeWithoutFit(std::string(78, '.'));
    for (const Key& key : keys({text("abcdefg"), {kHome, kDel, kEnter}})) machine.memory.keyboard.pressLater(key);
    EXPECT_EQ(machine.edit(), "bcdefg");
    EXPECT_EQ(machine.memory.streams.output, std::string(78, '.') + "bcdefg");
    // The editing itself went to the screen only, at the screen's own cursor.
    EXPECT_EQ(machine.memory.row(1), "bcdefg");
    EXPECT_EQ(machine.keys.takes.back().shape, CursorShape::Underline);
}

// The bell is written when Up is refused, the text only after Enter. It therefore stands before
// the "a", although "a" was typed first.
TEST(LineEditorRedirectedOutput, TheBellGoesToTheRedirectedOutput) {
    Machine machine;
    machine.memory.redirectOutput();
    machine.start();
    for (const Key& key : keys({text("a"), {kUp}, text("b"), {kEnter}})) machine.memory.keyboard.pressLater(key);
    EXPECT_EQ(machine.edit(), "ab");
    EXPECT_EQ(machine.memory.streams.output, "\aab");
}

// \x1d acts as Left, so the X replaces the c. The editing works as usual even though nothing is
// drawn.
TEST(LineEditorRedirectedOutput, WithNeitherStreamAtTheConsoleTheScreenShowsNothing) {
    Redirected machine(
        "abc\x1d"
        "X\r",
        true);
    machine.console->writeWithoutFit("prompt: ");
    EXPECT_EQ(machine.edit(), "abX");
    EXPECT_EQ(machine.memory.streams.output, "prompt: abX");
    EXPECT_EQ(machine.memory.row(1), "");
}

TEST(LineEditorSmallScreen, ALineLongerThanTheScrollAreaStaysWithinTheScreen) {
    // 40 by 8: a full line runs over 7 rows of a 7-row scroll area.
    Machine machine(40, 8);
    console::Console& console = machine.start();
    // Six line ends bring the cursor to row 7, the last row of the scroll area.
    for (int row = 1; row < 7; ++row) console.lineEnd();
    // Leaves one free column on the row. The 255 characters then split into 1, six full rows of
    // 40, and 14, so the row on which the line starts has scrolled off the screen.
    console.writeWithoutFit(std::string(39, '>'));
    for (int i = 0; i < 255; ++i) machine.memory.keyboard.pressLater(Key::typed('w'));
    // Home goes to a position above the visible rows. The "H" must still replace the first
    // character of the text, but it must not be drawn on row 1, which shows 40 w's to the end.
    for (const Key& key : keys({{kHome}, text("H"), {kEnd, kEnter}})) machine.memory.keyboard.pressLater(key);
    EXPECT_EQ(machine.edit(), "H" + std::string(254, 'w'));
    EXPECT_EQ(machine.memory.display.cursorRow(), 7);
    // The last row holds 14 characters, so the end of the line is column 15.
    EXPECT_EQ(machine.memory.display.cursorColumn(), 15);
    EXPECT_EQ(machine.memory.row(7), std::string(14, 'w'));
    EXPECT_EQ(machine.memory.row(1), std::string(40, 'w'));
}

}  // namespace
