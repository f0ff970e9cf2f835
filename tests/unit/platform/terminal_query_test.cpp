// Asking the terminal about itself at start: the answer read among typed
// keys, a terminal that answers late or not at all, and the cases where a
// question is asked (tmux, whose terminal types lack "bce", for its name;
// rxvt-unicode, whose entry cannot set the cursor colour, for that colour).
#include "platform/linux/terminal/terminal_query.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/terminal/terminal_profile.h"
#include "platform/terminal_answers.h"
#include "support/environment_variable.h"
#include "unit/platform/raw_pseudo_terminal.h"

namespace {

using platform::linux_host::askTerminalName;
using ScopedVariable = testing_support::EnvironmentVariable;

constexpr int kWait = 100;

// A pseudo-terminal in raw mode whose far side plays the terminal: it reads
// the question and writes its reply, in parts with pauses between them.
class TerminalQueryTest : public testing::Test {
protected:
    void SetUp() override { unit_testing::openRawPseudoTerminal(master_, slave_); }
    void TearDown() override {
        if (answering_.joinable()) answering_.join();
        ::close(master_);
        ::close(slave_);
    }

    void typeAhead(std::string_view bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Once the question has come whole, the parts are written one after
    // another, each after the pause; the last one after lastPause.
    void answerWith(std::vector<std::string> parts, int lastPause = 5,
                    std::string_view question = platform::kAskTerminalName) {
        answering_ = std::thread([this, parts = std::move(parts), lastPause, size = question.size()] {
            while (asked_.size() < size) {
                pollfd readable{master_, POLLIN, 0};
                if (::poll(&readable, 1, 5000) != 1) return;
                char chunk[64];
                const ssize_t got = ::read(master_, chunk, sizeof chunk);
                if (got <= 0) return;
                asked_.append(chunk, static_cast<std::size_t>(got));
            }
            for (const std::string& part : parts) {
                std::this_thread::sleep_for(std::chrono::milliseconds(&part == &parts.back() ? lastPause : 5));
                if (::write(master_, part.data(), part.size()) != static_cast<ssize_t>(part.size())) return;
            }
        });
    }

    // What the program wrote to the terminal, once the far side has stopped.
    std::string asked() {
        if (answering_.joinable()) answering_.join();
        return asked_;
    }

    // Whatever the program wrote that the far side has not read.
    std::string unread() {
        std::string bytes;
        char chunk[64];
        pollfd readable{master_, POLLIN, 0};
        while (::poll(&readable, 1, 0) == 1) {
            const ssize_t got = ::read(master_, chunk, sizeof chunk);
            if (got <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    int master_ = -1;
    int slave_ = -1;
    std::thread answering_;
    std::string asked_;
};

TEST_F(TerminalQueryTest, ReadsTheNameAndKeepsTheKeysTypedMeanwhile) {
    const std::string tmux = "\x1bP>|tmux 3.3a\x1b\\";
    const std::string attributes = "\x1b[?1;2c";
    struct {
        int line;
        std::string typedBefore;
        std::vector<std::string> reply;
        std::optional<std::string> name;
        std::string typedMeanwhile;
    } cases[] = {
        {__LINE__, "", {tmux + attributes}, "tmux 3.3a", ""},
        {__LINE__, "ab\x1b[A", {tmux + attributes}, "tmux 3.3a", "ab\x1b[A"},
        // Cut across writes, with keys typed between the answers and after them.
        {__LINE__, "", {"\x1bP>|tm", "ux 3.3a\x1b", "\\x\x1b[?1", ";2cyz"}, "tmux 3.3a", "xyz"},
        // A terminal that does not know the question answers only the second.
        {__LINE__, "\r", {attributes}, std::nullopt, "\r"},
        {__LINE__, "", {"\x1bP>|XTerm(379)\x1b\\" + attributes}, "XTerm(379)", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        asked_.clear();
        typeAhead(c.typedBefore);
        answerWith(c.reply);
        const auto reply = askTerminalName(slave_, kWait);
        EXPECT_EQ(asked(), platform::kAskTerminalName);
        EXPECT_EQ(reply.name, c.name);
        EXPECT_EQ(reply.typedMeanwhile, c.typedMeanwhile);
    }
}

// A terminal that never answers keeps the program no longer than the wait; the
// part of an answer that came before it ended is handed on with the keys (the
// keyboard drops it once its rest comes).
TEST_F(TerminalQueryTest, GivesUpAfterTheWait) {
    answerWith({"k"});
    auto reply = askTerminalName(slave_, kWait);
    EXPECT_FALSE(reply.name);
    EXPECT_EQ(reply.typedMeanwhile, "k");
    answering_.join();
    asked_.clear();
    answerWith({"\x1bP>|tmux", " 3.3a\x1b\\\x1b[?1;2c"}, 4 * kWait);
    reply = askTerminalName(slave_, kWait);
    EXPECT_FALSE(reply.name);
    EXPECT_EQ(reply.typedMeanwhile, "\x1bP>|tmux");
}

// Under $TMUX the terminal is asked its name, whatever its entry says: tmux
// erases in the current background, and rewraps its lines at a new width.
TEST_F(TerminalQueryTest, OnlyUnderTmuxIsTheTerminalAskedItsName) {
    struct {
        int line;
        const char* tmuxVariable;
        bool backColorErase;
        std::string name;
        bool asked;
        bool backColorEraseAfter;
        bool rewrapsAfter;
    } cases[] = {
        {__LINE__, "/tmp/tmux-0/default,1,0", false, "tmux 3.3a", true, true, true},
        {__LINE__, "/tmp/tmux-0/default,1,0", false, "tmux", true, true, true},
        // Something else answers (another terminal inside tmux, say): nothing is assumed.
        {__LINE__, "/tmp/tmux-0/default,1,0", false, "screen 4.9", true, false, false},
        {__LINE__, "/tmp/tmux-0/default,1,0", false, "tmuxlike 1.0", true, false, false},
        // The entry says it erases in the background (TERM=xterm-256color in tmux).
        {__LINE__, "/tmp/tmux-0/default,1,0", true, "tmux 3.3a", true, true, true},
        {__LINE__, "/tmp/tmux-0/default,1,0", true, "screen 4.9", true, true, false},
        // This is not tmux (GNU screen): no question.
        {__LINE__, nullptr, false, "tmux 3.3a", false, false, false},
        {__LINE__, "", false, "tmux 3.3a", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScopedVariable tmux("TMUX", c.tmuxVariable);
        asked_.clear();
        typeAhead("q");
        if (c.asked) answerWith({"\x1bP>|" + c.name + "\x1b\\\x1b[?1;2c"});
        platform::linux_host::TerminalProfile profile;
        profile.facts.backColorErase = c.backColorErase;
        profile.facts.wrapsAfterLastColumn = true;
        const std::string typed = platform::linux_host::askTerminalWhatItsEntryLeavesOpen(profile, slave_);
        EXPECT_EQ(profile.facts.backColorErase, c.backColorEraseAfter);
        EXPECT_EQ(profile.facts.rewrapsOnResize, c.rewrapsAfter);
        EXPECT_EQ(profile.facts.rewrapsOnResize, c.rewrapsAfter);
        // A row is never let run on into the next, which tmux would join to it again.
        EXPECT_EQ(profile.facts.wrapsAfterLastColumn, !c.rewrapsAfter);
        if (c.asked) {
            EXPECT_EQ(asked(), platform::kAskTerminalName);
            EXPECT_EQ(typed, "q");
        } else {
            EXPECT_EQ(unread(), "");
            EXPECT_EQ(typed, "");
            char drained[8];
            EXPECT_EQ(::read(slave_, drained, sizeof drained), 1);  // the key stays for the keyboard
        }
    }
}

// A terminal whose entry cannot set the cursor colour is asked for it; the
// profile then says how to set it and put back the colour it had, or, where
// no colour is answered, leaves it alone (on rxvt-unicode, which answers
// none, as COLORFGBG says).
TEST_F(TerminalQueryTest, ATerminalWithoutCsIsAskedForItsCursorColour) {
    const std::string attributes = "\x1b[?1;2c";
    const std::string white = "\x1b]12;rgb:aa/aa/aa\a";
    struct {
        int line;
        const char* type;
        std::vector<std::string> reply;
        const char* colorFgBg;
        std::string set;
        std::string reset;
        std::string typedMeanwhile;
    } cases[] = {
        {__LINE__,
         "rxvt-unicode-256color",
         {"\x1b]12;rgb:1234/5678/9abc\a" + attributes},
         nullptr,
         white,
         "\x1b]12;rgb:1234/5678/9abc\a",
         ""},
        {__LINE__,
         "rxvt-unicode-256color",
         {"\x1b]12;rgb:0000/0000/0000\x1b\\" + attributes},
         "15;default;0",
         white,
         "\x1b]12;rgb:0000/0000/0000\a",
         ""},
        // Cut across writes, with keys typed between.
        {__LINE__,
         "rxvt-unicode-256color",
         {"x\x1b]12;rgb:ff", "/ff/ff\ay", attributes + "z"},
         nullptr,
         white,
         "\x1b]12;rgb:ff/ff/ff\a",
         "xyz"},
        // No colour answered (rxvt-unicode 9.30): its default, the foreground,
        // is put back where that is the program's black.
        {__LINE__, "rxvt-unicode-256color", {attributes}, "0;default;15", white, "\x1b]12;0\a", ""},
        {__LINE__, "rxvt-unicode-256color", {"a" + attributes}, "15;default;0", "", "", "a"},
        {__LINE__, "rxvt-unicode-256color", {attributes}, nullptr, "", "", ""},
        // Any other terminal: set only where it answers.
        {__LINE__, "alacritty", {"\x1b]12;rgb:0/0/0\a" + attributes}, "0;default;15", white, "\x1b]12;rgb:0/0/0\a", ""},
        {__LINE__, "alacritty", {attributes}, "0;default;15", "", "", ""},
        {__LINE__, "screen-256color", {attributes}, "0;15", "", "", ""},
        // A colour that is not X's rgb: form is never sent back.
        {__LINE__, "rxvt-unicode-256color", {"\x1b]12;rgb:0/0/0;1\a" + attributes}, nullptr, "", "", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScopedVariable tmux("TMUX", nullptr), mlterm("MLTERM", nullptr);
        asked_.clear();
        answerWith(c.reply, 5, platform::kAskCursorColor);
        platform::linux_host::TerminalProfile profile;
        profile.terminalType = c.type;
        if (c.colorFgBg) profile.colorFgBg = c.colorFgBg;
        const std::string typed = platform::linux_host::askTerminalWhatItsEntryLeavesOpen(profile, slave_);
        EXPECT_EQ(asked(), platform::kAskCursorColor);
        EXPECT_EQ(profile.facts.cursorColorSet.view(), c.set);
        EXPECT_EQ(profile.facts.cursorColorReset.view(), c.reset);
        EXPECT_EQ(!profile.facts.cursorColorSet.empty(), !c.set.empty());
        EXPECT_EQ(typed, c.typedMeanwhile);
    }
}

// mlterm is asked its default foreground, in which it draws its underline
// cursor, and its cursor style: the cursor is shown by setting the
// foreground, and both are put back as reported (a style not reported as
// its steady block), in place of the entry's Cs and Cr. Where only MLTERM
// names it, its secondary device attributes must be mlterm's too.
TEST_F(TerminalQueryTest, MltermIsShownTheCursorByItsForeground) {
    const std::string attributes = "\x1b[?63;1;2c";
    const std::string black = "\x1b]10;rgb:0000/0000/0000\x1b\\";
    const std::string steady = "\x1bP1$r2 q\x1b\\";
    const std::string mltermIdentity = "\x1b[>24;279;0c";
    const std::string white = "\x1b]10;rgb:aa/aa/aa\a";
    const std::string xtermSet = "\x1b]12;rgb:aa/aa/aa\a";
    const std::string xtermReset = "\x1b]112\a";
    struct {
        int line;
        const char* type;
        const char* mlterm;
        std::vector<std::string> reply;
        std::string set;
        std::string reset;
        std::string styleReset;
        std::string typedMeanwhile;
    } cases[] = {
        {__LINE__,
         "mlterm",
         nullptr,
         {black + steady + attributes},
         white,
         "\x1b]10;rgb:0000/0000/0000\a",
         "\x1b[2 q",
         ""},
        // Blinking (mlterm's --blink), a colour of its user's, and keys typed between.
        {__LINE__,
         "mlterm-256color",
         nullptr,
         {"a\x1b]10;rgb:12/34/56\a", "b\x1bP1$r1 q\x1b\\", attributes + "c"},
         white,
         "\x1b]10;rgb:12/34/56\a",
         "\x1b[1 q",
         "abc"},
        // Nothing reported: the colour left alone, the style mlterm's default.
        {__LINE__, "mlterm", nullptr, {attributes}, "", "", "\x1b[2 q", ""},
        {__LINE__, "mlterm", nullptr, {"\x1b]10;red\a\x1bP0$r\x1b\\" + attributes}, "", "", "\x1b[2 q", ""},
        {__LINE__,
         "mlterm",
         nullptr,
         {black + "\x1bP1$r9 q\x1b\\" + attributes},
         white,
         "\x1b]10;rgb:0000/0000/0000\a",
         "\x1b[2 q",
         ""},
        // TERM=xterm: mlterm by its answer, the entry's Cs and Cr replaced.
        {__LINE__,
         "xterm",
         "3.9.0",
         {black + steady + mltermIdentity + attributes},
         white,
         "\x1b]10;rgb:0000/0000/0000\a",
         "\x1b[2 q",
         ""},
        {__LINE__, "xterm", "3.9.0", {mltermIdentity + attributes}, "", "", "\x1b[2 q", ""},
        // An xterm started from mlterm: left as its entry has it.
        {__LINE__,
         "xterm",
         "3.9.0",
         {black + steady + "\x1b[>41;379;0c" + attributes},
         xtermSet,
         xtermReset,
         "\x1b[0 q",
         ""},
        {__LINE__, "xterm", "3.9.0", {black + steady + attributes}, xtermSet, xtermReset, "\x1b[0 q", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScopedVariable tmux("TMUX", nullptr), mlterm("MLTERM", c.mlterm);
        const std::string_view question =
            c.mlterm ? platform::kAskForegroundCursorStyleAndIdentity : platform::kAskForegroundAndCursorStyle;
        asked_.clear();
        answerWith(c.reply, 5, question);
        platform::linux_host::TerminalProfile profile;
        profile.terminalType = c.type;
        profile.facts.takeCursorColor(xtermSet, xtermReset);
        profile.facts.cursorStyleReset = platform::linux_host::escape::ShortSequence::of("\x1b[0 q");
        if (std::string_view(c.type).starts_with("mlterm")) profile.facts.takeCursorColor({}, {});
        const std::string typed = platform::linux_host::askTerminalWhatItsEntryLeavesOpen(profile, slave_);
        EXPECT_EQ(asked(), question);
        EXPECT_EQ(profile.facts.cursorColorSet.view(), c.set);
        EXPECT_EQ(profile.facts.cursorColorReset.view(), c.reset);
        EXPECT_EQ(profile.facts.cursorStyleReset.view(), c.styleReset);
        EXPECT_EQ(typed, c.typedMeanwhile);
    }
}

// A terminal that never answers is waited for no longer than the wait, and
// what it says late is no key (the keyboard drops it).
TEST_F(TerminalQueryTest, ACursorColourAnsweredLateIsNotTaken) {
    answerWith({"\x1b]12;rgb:12/34/56\a\x1b[?1;2c"}, 4 * kWait, platform::kAskCursorColor);
    platform::linux_host::TerminalProfile profile;
    profile.terminalType = "rxvt-unicode";
    profile.colorFgBg = "15;default;0";
    EXPECT_EQ(platform::linux_host::askTerminalWhatItsEntryLeavesOpen(profile, slave_), "");
    EXPECT_EQ(profile.facts.cursorColorSet.view(), "");
    EXPECT_EQ(profile.facts.cursorColorReset.view(), "");
}

}  // namespace
