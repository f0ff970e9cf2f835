// What the console tells a terminal that is a line device: the transcript
// (the bytes of a redirected standard output, or the texts and line ends the
// screen gets), the answer as it is typed, and how its typing ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/start_program.h"
#include "support/memory_platform.h"

namespace {

using platform::Key;
using platform::ScanCode;
using testing_support::MemoryPlatform;

constexpr Key kEnter = Key::typed(13);
constexpr Key kHome = Key::extended(ScanCode::Home);
constexpr Key kUp = Key::extended(ScanCode::Up);  // a key without a use: the bell
constexpr Key kCtrlC = Key::typed(3);

// A short dialogue: texts, a refused number, a text answer, and the break at
// the third prompt.
void dialogue(console::Services& s) {
    console::Console& c = s.console;
    c.clearScreen();
    c.setForeground(14);
    c.writeLine("a heading");
    c.writeText(std::string(78, '.'));
    c.writeText("no room");  // the fit rule's line end first
    c.lineEnd();
    c.readWholeNumber("how many? ");
    c.readText(" 1: ");
    c.readText(" 2: ");
}

void typeDialogue(MemoryPlatform& machine) {
    machine.keyboard.type("abc");
    machine.keyboard.press(kEnter);  // refused: "Redo from start"
    machine.keyboard.type("12");
    machine.keyboard.press(kEnter);
    machine.keyboard.type("xy");
    machine.keyboard.press(kHome);
    machine.keyboard.type("Z");
    machine.keyboard.press(kEnter);
    machine.keyboard.type("cut");
    machine.keyboard.press(kCtrlC);
}

TEST(LineDeviceTranscript, IsTheRedirectedOutputByteForByte) {
    MemoryPlatform machine;
    machine.redirectOutput();
    machine.terminal.lineDevice = true;
    typeDialogue(machine);
    EXPECT_EQ(console::startProgram(machine.platform, dialogue), 0);
    EXPECT_EQ(machine.terminal.transcript, machine.streams.output);
    EXPECT_NE(machine.streams.output.find("how many? abc\r\n\r\nRedo from start\r\nhow many? 12\r\n"),
              std::string::npos);
    EXPECT_TRUE(machine.terminal.transcript.ends_with(" 2: *Break*"));
}

TEST(LineDeviceTranscript, OnTheScreenHoldsItsTextsAndLineEndsAndLeavesTheGridAsItWas) {
    MemoryPlatform plain;
    MemoryPlatform line;
    line.terminal.lineDevice = true;
    for (MemoryPlatform* machine : {&plain, &line}) {
        typeDialogue(*machine);
        machine->keyboard.pressLater(Key::typed('k'));  // the key wait after the break
        EXPECT_EQ(console::startProgram(machine->platform, dialogue), 0);
    }
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(line.row(row), plain.row(row)) << "row " << row;
    EXPECT_TRUE(plain.terminal.told.empty());
    const std::string heading = "a heading\r\n" + std::string(78, '.') + "\r\nno room\r\n";
    EXPECT_EQ(line.terminal.transcript, heading +
                                            "how many? abc\r\n\r\nRedo from start\r\nhow many? 12\r\n"
                                            " 1: Zy\r\n"
                                            " 2: *Break*\r\nHit any key to return to system\r\n");
}

TEST(LineDeviceTranscript, TheAnswerAsTypedThenTakenBackBeforeItsTextOrKeptAtTheBreak) {
    MemoryPlatform machine;
    machine.redirectOutput();
    machine.terminal.lineDevice = true;
    machine.keyboard.pressLater(Key::typed('a'));
    machine.keyboard.pressLater(Key::typed('b'));
    machine.keyboard.pressLater(kHome);
    machine.keyboard.pressLater(kUp);
    machine.keyboard.pressLater(kEnter);
    machine.keyboard.pressLater(Key::typed('c'));
    machine.keyboard.pressLater(kCtrlC);
    console::startProgram(machine.platform, [](console::Services& s) {
        s.console.readText("? ");
        s.console.readText("! ");
    });
    const std::vector<std::string> told{"? ",   "|0", "a|1", "ab|2", "ab|0", "\a",   "taken back", "ab",
                                        "\r\n", "! ", "|0",  "c|1",  "c|1",  "kept", "*Break*"};
    EXPECT_EQ(machine.terminal.told, told);
}

TEST(LineDeviceTranscript, TheBellOnTheScreenSoundsOnceAndStaysOutOfTheTranscript) {
    MemoryPlatform machine;
    machine.terminal.lineDevice = true;
    machine.keyboard.press(kUp);
    machine.keyboard.press(kEnter);
    console::startProgram(machine.platform, [](console::Services& s) { s.console.readText("? "); });
    EXPECT_EQ(machine.terminal.bells, 1);
    EXPECT_EQ(machine.terminal.transcript, "? \r\n");
}

}  // namespace
