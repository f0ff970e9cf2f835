// The cursor's colour on rxvt-unicode, which takes OSC 12 but has no Cs and
// Cr in its terminfo entry: which terminals get it, which reported colours
// are taken, how it is put back, and the bytes the renderer and the signal
// handlers' put-back send for it.
#include "platform/linux/terminal/cursor_color.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/display_memory.h"
#include "platform/linux/screen/terminal_renderer.h"
#include "platform/linux/terminal/put_back_string.h"
#include "platform/linux/terminal/terminal_profile.h"

namespace {

using platform::CursorShape;
using platform::linux_host::cursorColorChangeFor;
using platform::linux_host::isReportedColor;
using platform::linux_host::namesRxvtUnicode;
using platform::linux_host::TerminalProfile;

const std::string kSetToWhite = "\x1b]12;rgb:aa/aa/aa\a";

TEST(CursorColor, TheRxvtUnicodeFamilyByItsTerminalTypes) {
    for (const char* type : {"rxvt-unicode", "rxvt-unicode-256color"}) EXPECT_TRUE(namesRxvtUnicode(type)) << type;
    for (const char* type : {"rxvt", "rxvt-256color", "rxvt-unicodex", "xterm", "linux", "screen", ""})
        EXPECT_FALSE(namesRxvtUnicode(type)) << type;
}

// The answer goes back to the terminal at the end: only X's rgb: form of
// hexadecimal digits is taken, never a string that could hold a control.
TEST(CursorColor, OnlyAnRgbColourIsTakenFromTheTerminal) {
    for (const char* color : {"rgb:0000/0000/0000", "rgb:ff/ff/ff", "rgb:a/b/c", "rgb:AbCd/0/12", "rgb:fff/000/abc"})
        EXPECT_TRUE(isReportedColor(color)) << color;
    for (const char* color : {"", "rgb:", "rgb:00/00", "rgb:00/00/00/00", "rgb:00000/0/0", "rgb:0//0", "rgb:0/0/g",
                              "rgb:0/0/0;", "rgb:0/0/0 ", "red", "#000000", "rgbi:0/0/0", "0", "rgb:0/0/0\x1b[2J"})
        EXPECT_FALSE(isReportedColor(color)) << testing::PrintToString(std::string(color));
}

TEST(CursorColor, ChangedOnlyWhereItCanBePutBack) {
    struct {
        int line;
        std::optional<std::string> reported;
        std::optional<std::string> colorFgBg;
        std::string set;
        std::string reset;
    } cases[] = {
        // The colour the terminal reports is the one put back.
        {__LINE__, "rgb:1234/5678/9abc", std::nullopt, kSetToWhite, "\x1b]12;rgb:1234/5678/9abc\a"},
        {__LINE__, "rgb:ff/ff/ff", "15;default;0", kSetToWhite, "\x1b]12;rgb:ff/ff/ff\a"},
        // No report: the terminal's own cursor is its default foreground,
        // colour 0 here, which is black on the program's black.
        {__LINE__, std::nullopt, "0;default;15", kSetToWhite, "\x1b]12;0\a"},
        {__LINE__, std::nullopt, "0;15", kSetToWhite, "\x1b]12;0\a"},
        {__LINE__, "red", "0;default;15", kSetToWhite, "\x1b]12;0\a"},
        // A light foreground's cursor is seen on black: left alone.
        {__LINE__, std::nullopt, "15;default;0", "", ""},
        {__LINE__, std::nullopt, "7;0", "", ""},
        // A foreground of its own (not a palette colour), or nothing known.
        {__LINE__, std::nullopt, "default;default;15", "", ""},
        {__LINE__, std::nullopt, "00;15", "", ""},
        {__LINE__, std::nullopt, "", "", ""},
        {__LINE__, std::nullopt, std::nullopt, "", ""},
        {__LINE__, "rgb:0/0/0\x1b]2;title", std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto change = cursorColorChangeFor(c.reported, c.colorFgBg);
        EXPECT_EQ(change.set, c.set);
        EXPECT_EQ(change.reset, c.reset);
    }
}

// What the renderer sends for the cursor's colour on an rxvt-unicode whose
// colour was found: set while the cursor is shown for editing, once, and put
// back at the end; the put-back after a signal carries the same reset.
TEST(CursorColor, TheRendererAndThePutBackSendTheColourFound) {
    for (const std::string& reset : {std::string("\x1b]12;0\a"), std::string("\x1b]12;rgb:1234/5678/9abc\a")}) {
        SCOPED_TRACE(testing::PrintToString(reset));
        TerminalProfile profile;
        profile.facts.utf8 = true;
        profile.facts.takeCursorColor(kSetToWhite, reset);
        platform::DisplayMemory display(80, 25);
        std::string sent;
        platform::linux_host::TerminalRenderer renderer(display, profile.facts,
                                                        [&sent](std::string_view bytes) { sent.append(bytes); });
        display.setObserver(&renderer);
        display.putCharacters(1, 1, "answer? ", 7);
        display.setCursor(1, 9);
        renderer.present();
        EXPECT_EQ(sent.find("\x1b]"), std::string::npos) << "no colour while the cursor is hidden";
        display.setCursorShape(CursorShape::Underline);
        renderer.present();
        display.setCursorShape(CursorShape::Block);
        renderer.present();
        display.setCursorShape(CursorShape::Hidden);
        renderer.present();
        const std::size_t set = sent.find(kSetToWhite);
        EXPECT_NE(set, std::string::npos);
        EXPECT_EQ(sent.find("\x1b]", set + 1), std::string::npos) << "set once, nothing else";
        sent.clear();
        renderer.finish();
        display.setObserver(nullptr);
        EXPECT_EQ(sent, "\x1b[r\x1b[0m\x1b[2H\x1b[J\x1b[1;9H\x1b[0 q" + reset + "\x1b[?25h");

        const auto putBack = platform::linux_host::putBackStringFor(profile.facts);
        EXPECT_EQ(putBack.sent(true).substr(putBack.always), reset + "\x1b[0 q");
        EXPECT_EQ(putBack.sent(false).find("\x1b]"), std::string::npos);
    }
}

}  // namespace
