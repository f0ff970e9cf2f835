// The terminal's profile, found once from the environment and the terminfo
// database: the locale's encoding that the screen and the keyboard share, and
// what the terminal type's entry says.
#include "platform/linux/terminal/terminal_profile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/display_memory.h"
#include "platform/linux/screen/terminal_renderer.h"
#include "platform/linux/terminal/terminal_questions.h"
#include "support/environment_variable.h"

namespace {

using platform::Key;
using platform::linux_host::questionsFor;
using platform::linux_host::readTerminalProfile;
using platform::linux_host::TerminalProfile;
using ScopedVariable = testing_support::EnvironmentVariable;

// Whether the keyboard built from the profile takes a typed "é" as its code
// page 437 byte.
bool keyboardDecodesUtf8(const TerminalProfile& profile) {
    const platform::DecodedKey decoded = profile.keyDecoder().decode("\xc3\xa9", false);
    return decoded.decode == platform::Decode::Complete && decoded.key == Key::typed(0x82);
}

// Whether the renderer built from the profile shows the byte 82h as "é" in
// UTF-8 (and not as the "?" of a terminal without it).
bool screenShowsUtf8(const TerminalProfile& profile) {
    platform::DisplayMemory display(80, 25);
    std::string sent;
    platform::linux_host::TerminalRenderer renderer(display, profile.facts,
                                                    [&sent](std::string_view bytes) { sent.append(bytes); });
    display.setObserver(&renderer);
    display.putCharacters(1, 1, "A\x82Z", 7);
    renderer.present();
    display.setObserver(nullptr);
    const bool utf8 = sent.find("A\xc3\xa9Z") != std::string::npos;
    const bool question = sent.find("A?Z") != std::string::npos;
    EXPECT_NE(utf8, question) << "the byte shows as neither or both";
    return utf8;
}

TEST(TerminalProfile, KeyboardAndScreenAgreeOnTheLocalesEncoding) {
    struct {
        int line;
        const char* all;
        const char* ctype;
        const char* lang;
        bool utf8;
    } cases[] = {
        {__LINE__, nullptr, nullptr, "C", false},
        {__LINE__, nullptr, nullptr, "C.UTF-8", true},
        {__LINE__, "C.UTF-8", nullptr, nullptr, true},
        {__LINE__, nullptr, "C.utf8", "C", true},
        // What a remote login forwards from some systems: a character set alone.
        {__LINE__, nullptr, "UTF-8", nullptr, true},
        {__LINE__, nullptr, "UTF-8", "C", true},
        // Locales this system does not have count by their names.
        {__LINE__, nullptr, nullptr, "xx_YY.UTF-8", true},
        {__LINE__, "xx_YY.UTF-8", nullptr, nullptr, true},
        {__LINE__, "xx_YY.utf8@euro", nullptr, nullptr, true},
        {__LINE__, nullptr, nullptr, "en_US.ISO-8859-1", false},
        {__LINE__, "xx_YY.ISO-8859-1", nullptr, "C.UTF-8", false},
        // LC_ALL wins over LC_CTYPE, which wins over LANG.
        {__LINE__, "C", nullptr, "C.UTF-8", false},
        {__LINE__, nullptr, "POSIX", "C.UTF-8", false},
        {__LINE__, nullptr, nullptr, nullptr, false},
        // An empty variable counts as unset.
        {__LINE__, "", "", "C.UTF-8", true},
        {__LINE__, "", nullptr, "POSIX", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScopedVariable all("LC_ALL", c.all), ctype("LC_CTYPE", c.ctype), lang("LANG", c.lang);
        const TerminalProfile profile = readTerminalProfile(platform::kDefaultEraseByte);
        EXPECT_EQ(profile.facts.utf8, c.utf8);
        EXPECT_EQ(keyboardDecodesUtf8(profile), c.utf8);
        EXPECT_EQ(screenShowsUtf8(profile), c.utf8);
    }
}

TEST(TerminalProfile, UnderstandsTheSpellingsOfUtf8Only) {
    using platform::linux_host::isUtf8CodesetName;
    for (const char* name : {"UTF-8", "utf8", "UTF8", "utf-8"}) EXPECT_TRUE(isUtf8CodesetName(name)) << name;
    for (const char* name : {"ANSI_X3.4-1968", "ISO-8859-1", "", "UTF-16"})
        EXPECT_FALSE(isUtf8CodesetName(name)) << name;
}

TEST(TerminalProfile, ReadsBackColourEraseAndKeysFromTheEntry) {
    struct {
        int line;
        const char* term;
        bool backColorErase;
        bool hasKeys;
        const char* problem;  // what the line on standard error says, or nothing
    } cases[] = {
        {__LINE__, "xterm-256color", true, true, nullptr},
        {__LINE__, "linux", true, true, nullptr},
        // tmux's and GNU screen's own types say nothing of it.
        {__LINE__, "screen", false, true, nullptr},
        {__LINE__, "screen-256color", false, true, nullptr},
        {__LINE__, "tmux-256color", false, true, nullptr},
        {__LINE__, "vt100", false, true, nullptr},
        // A type the database does not have, or none at all: nothing is
        // known, and the program says so.
        {__LINE__, "no-such-terminal", false, false, "TERM=no-such-terminal: not in terminfo, ANSI sequences used"},
        {__LINE__, "../xterm-256color", false, false, "TERM=../xterm-256color: not in terminfo, ANSI sequences used"},
        {__LINE__, nullptr, false, false, "TERM not set, ANSI sequences used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScopedVariable term("TERM", c.term);
        const TerminalProfile profile = readTerminalProfile(platform::kDefaultEraseByte);
        EXPECT_EQ(profile.facts.backColorErase, c.backColorErase);
        EXPECT_EQ(profile.facts.backColorErase, c.backColorErase);
        EXPECT_EQ(!profile.keySequences.empty(), c.hasKeys);
        EXPECT_EQ(profile.entryProblem, c.problem ? std::optional<std::string>(c.problem) : std::nullopt);
    }
}

// The cursor's colour is set by the entry's Cs and put back by its Cr where
// it has both; every other terminal is asked for the colour it has, but for
// the Linux console and a dumb terminal, which would print an OSC as text,
// a terminal that TERM does not name, and mlterm, which answers none.
TEST(TerminalProfile, TheCursorColourByTheEntryOrByAskingTheTerminal) {
    struct {
        int line;
        const char* term;
        bool byEntry;
        bool asked;
    } cases[] = {
        {__LINE__, "xterm-256color", true, false}, {__LINE__, "xterm", true, false},
        {__LINE__, "tmux-256color", true, false},  {__LINE__, "rxvt-unicode-256color", false, true},
        {__LINE__, "rxvt-unicode", false, true},   {__LINE__, "mlterm", false, false},
        {__LINE__, "rxvt", false, true},           {__LINE__, "screen-256color", false, true},
        {__LINE__, "vt100", false, true},          {__LINE__, "no-such-terminal", false, true},
        {__LINE__, "linux", false, false},         {__LINE__, "linux-16color", false, false},
        {__LINE__, "dumb", false, false},          {__LINE__, nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScopedVariable term("TERM", c.term), colorFgBg("COLORFGBG", "0;default;15"), tmux("TMUX", nullptr),
            mlterm("MLTERM", nullptr);
        const TerminalProfile profile = readTerminalProfile(platform::kDefaultEraseByte);
        EXPECT_EQ(questionsFor(profile).cursorColor, c.asked);
        EXPECT_FALSE(questionsFor(profile, true).cursorColor) << "a line device is asked nothing";
        EXPECT_EQ(!profile.facts.cursorColorSet.empty(), c.byEntry);
        EXPECT_EQ(!profile.facts.cursorColorReset.empty(), c.byEntry);
        // The program's white, as the entry's Cs puts it.
        if (c.byEntry) {
            EXPECT_EQ(profile.facts.cursorColorSet.view(), "\x1b]12;rgb:aa/aa/aa\a");
        }
        EXPECT_EQ(profile.colorFgBg, std::optional<std::string>("0;default;15"));
    }
}

// mlterm is asked its default foreground and cursor style: where TERM names
// it, or where TERM names xterm and MLTERM is set, with its secondary device
// attributes, since another terminal started from mlterm inherits MLTERM;
// under tmux, never.
TEST(TerminalProfile, MltermIsAskedItsForegroundAndCursorStyle) {
    struct {
        int line;
        const char* term;
        const char* mlterm;
        const char* tmux;
        bool asked;
        bool identity;
    } cases[] = {
        {__LINE__, "mlterm", nullptr, nullptr, true, false},
        {__LINE__, "mlterm-256color", "3.9.0", nullptr, true, false},
        {__LINE__, "mlterm3", nullptr, nullptr, true, false},
        {__LINE__, "xterm", "3.9.0", nullptr, true, true},
        {__LINE__, "xterm-256color", "3.9.0", nullptr, true, true},
        {__LINE__, "xterm", nullptr, nullptr, false, false},
        {__LINE__, "xterm", "", nullptr, false, false},
        {__LINE__, "rxvt-unicode-256color", "3.9.0", nullptr, false, false},
        {__LINE__, "screen-256color", "3.9.0", nullptr, false, false},
        {__LINE__, "xterm-256color", "3.9.0", "/tmp/tmux-0/default,1,0", false, false},
        {__LINE__, "mlterm", nullptr, "/tmp/tmux-0/default,1,0", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScopedVariable term("TERM", c.term), mlterm("MLTERM", c.mlterm), tmux("TMUX", c.tmux);
        const TerminalProfile profile = readTerminalProfile(platform::kDefaultEraseByte);
        EXPECT_EQ(questionsFor(profile).foregroundAndCursorStyle, c.asked);
        EXPECT_EQ(questionsFor(profile).identity, c.identity);
        EXPECT_FALSE(questionsFor(profile, true).foregroundAndCursorStyle) << "a line device is asked nothing";
    }
}

// The cursor's style is put back by the entry's Se; rxvt-unicode's and
// mlterm's have none and take DECSCUSR 0 as a blinking block, so their own
// steady block is put back there.
TEST(TerminalProfile, TheCursorStyleBackByTheEntryOrAsRxvtUnicodeAndMltermHaveIt) {
    struct {
        int line;
        const char* term;
        const char* reset;
    } cases[] = {
        {__LINE__, "xterm-256color", "\x1b[2 q"},  // the entry's Se
        {__LINE__, "tmux-256color", "\x1b[2 q"},
        {__LINE__, "rxvt-unicode-256color", "\x1b[2 q"},
        {__LINE__, "rxvt-unicode", "\x1b[2 q"},
        {__LINE__, "mlterm", "\x1b[2 q"},
        {__LINE__, "screen", ""},  // none: the renderer's DECSCUSR 0
        {__LINE__, "linux", ""},
        {__LINE__, "rxvt", ""},
        {__LINE__, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScopedVariable term("TERM", c.term);
        const TerminalProfile profile = readTerminalProfile(platform::kDefaultEraseByte);
        EXPECT_EQ(profile.facts.cursorStyleReset.view(), c.reset);
    }
}

// The keypad transmit mode and its end, as the entry has them: expanded,
// padding left out; a mode that cannot be left is not used.
TEST(TerminalProfile, TheKeypadTransmitModeOfTheEntry) {
    struct {
        int line;
        const char* term;
        const char* transmit;
        const char* local;
    } cases[] = {
        {__LINE__, "xterm", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"},
        {__LINE__, "st-256color", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"},
        {__LINE__, "screen", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"},
        {__LINE__, "wy75ap", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"},  // with padding: $<10/>
        {__LINE__, "intext", "\x1e:\xb4\x16%",
         "\x16"
         "9"},  // %% in smkx
        {__LINE__, "linux", "", ""},
        {__LINE__, "dumb", "", ""},
        {__LINE__, nullptr, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScopedVariable term("TERM", c.term);
        const TerminalProfile profile = readTerminalProfile(platform::kDefaultEraseByte);
        EXPECT_EQ(profile.keypadTransmit.view(), c.transmit);
        EXPECT_EQ(profile.keypadLocal.view(), c.local);
    }
}

TEST(TerminalProfile, RelyOnTheWrapOnlyWhereTheEntryWrapsOnTheNextCharacter) {
    struct {
        int line;
        const char* term;
        bool wraps;
        bool movesOn;        // am alone: the cursor has moved on before the next character
        const char* insert;  // ich1, for the last cell of a bottom row there
    } cases[] = {
        {__LINE__, "xterm-256color", true, false, ""},  // am and xenl
        {__LINE__, "linux", true, false, ""},
        {__LINE__, "screen", true, false, ""},
        {__LINE__, "tmux-256color", true, false, ""},
        {__LINE__, "vt100", true, false, ""},
        {__LINE__, "ansi", false, true, ""},
        {__LINE__, "pcansi", false, true, ""},
        {__LINE__, "cons25", false, true, "\x1b[@"},
        {__LINE__, "sun", false, true, "\x1b[@"},
        {__LINE__, "dumb", false, true, ""},
        {__LINE__, "vt52", false, false, ""},  // no wrap at all
        {__LINE__, "no-such-terminal", false, false, ""},
        {__LINE__, nullptr, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScopedVariable term("TERM", c.term);
        const TerminalProfile profile = readTerminalProfile(platform::kDefaultEraseByte);
        EXPECT_EQ(profile.facts.wrapsAfterLastColumn, c.wraps);
        EXPECT_EQ(profile.facts.wrapsAfterLastColumn, c.wraps);
        EXPECT_EQ(profile.facts.movesOnAfterLastColumn, c.movesOn);
        // The insert is kept where the renderer uses it, where the terminal moves on.
        if (c.movesOn) {
            EXPECT_EQ(profile.facts.insertCharacter.view(), c.insert);
        }
    }
}

TEST(TerminalProfile, ALineDeviceWhereTheEntryCannotPutTheCursorOnARow) {
    struct {
        int line;
        const char* term;
        bool cannotMoveCursor;
    } cases[] = {
        {__LINE__, "dumb", true},               // am, cr and cud1, no cup
        {__LINE__, "tty33", true},              // a printing terminal (hc)
        {__LINE__, "xterm-256color", false},    // cup
        {__LINE__, "vt52", false},              // its own cup, without ANSI
        {__LINE__, "no-such-terminal", false},  // not known: taken as xterm
        {__LINE__, "", false},
        {__LINE__, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScopedVariable term("TERM", c.term);
        EXPECT_EQ(readTerminalProfile(platform::kDefaultEraseByte).cannotMoveCursor, c.cannotMoveCursor);
    }
}

TEST(TerminalProfile, DirectColourWhenTheTerminalAnnouncesIt) {
    struct {
        int line;
        const char* colorterm;
        bool directColor;
    } cases[] = {
        {__LINE__, "truecolor", true}, {__LINE__, "24bit", true},  {__LINE__, "yes", false},
        {__LINE__, "", false},         {__LINE__, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScopedVariable colorterm("COLORTERM", c.colorterm);
        const TerminalProfile profile = readTerminalProfile(platform::kDefaultEraseByte);
        EXPECT_EQ(profile.facts.trueColor, c.directColor);
        EXPECT_EQ(profile.facts.trueColor, c.directColor);
    }
}

}  // namespace
