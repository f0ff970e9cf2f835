#include "platform/linux/keys/terminal_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/linux/process/signal_policy.h"
#include "platform/linux/terminal/terminal_profile.h"
#include "platform/linux/terminal/terminal_session.h"
#include "support/environment_variable.h"
#include "unit/platform/key_printing.h"
#include "unit/platform/raw_pseudo_terminal.h"

namespace {

using platform::Key;
using platform::ScanCode;
using platform::linux_host::TerminalKeyboard;
using ScopedVariable = testing_support::EnvironmentVariable;

constexpr Key typed(int c) { return Key::typed(static_cast<std::uint8_t>(c)); }

// The view: counts its presents and can act at one (type a key the moment
// the keyboard is about to wait).
class RecordingView final : public platform::Terminal {
public:
    void present() override {
        ++presents;
        if (onPresent) std::exchange(onPresent, nullptr)();
    }
    void bell() override {}

    std::atomic<int> presents{0};
    std::function<void()> onPresent;
};

// A pseudo-terminal in raw mode, its slave side read by the keyboard, with
// the program's signal policy in force (SIGINT is the break).
class TerminalKeyboardTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::sigaction(SIGINT, nullptr, &sigintBefore_), 0);
        platform::linux_host::setSignalPolicy();
        unit_testing::openRawPseudoTerminal(master_, slave_);
    }

    void TearDown() override {
        keyboard_.reset();
        platform::linux_host::clearSignalPolicy();
        struct sigaction now {};
        ::sigaction(SIGINT, nullptr, &now);
        EXPECT_EQ(now.sa_handler, sigintBefore_.sa_handler) << "SIGINT disposition not put back";
        if (master_ >= 0) ::close(master_);
        ::close(slave_);
    }

    TerminalKeyboard& keyboard() {
        if (!keyboard_) keyboard_.emplace(slave_, view_, platform::KeyDecoder({}, platform::kDefaultEraseByte, true));
        return *keyboard_;
    }

    // Types bytes at the terminal (from any thread).
    void send(std::string_view bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Types bytes at the terminal and waits until the keyboard's side can read them.
    void type(std::string_view bytes) {
        send(bytes);
        pollfd readable{slave_, POLLIN, 0};
        ASSERT_EQ(::poll(&readable, 1, 5000), 1);
    }

    void closeTerminal() {
        ::close(master_);
        master_ = -1;
    }

    int master_ = -1;
    int slave_ = -1;
    RecordingView view_;
    std::optional<TerminalKeyboard> keyboard_;
    struct sigaction sigintBefore_ {};
};

TEST_F(TerminalKeyboardTest, LoneEscapeBecomesEscAfterTheWait) {
    type("\x1b");
    EXPECT_FALSE(keyboard().keyWaiting());
    EXPECT_EQ(keyboard().takeKey(), typed(27));
    EXPECT_GE(view_.presents, 1);
    EXPECT_FALSE(keyboard().keyWaiting());
}

TEST_F(TerminalKeyboardTest, SequenceSplitAcrossWritesStillDecodes) {
    type("\x1b[1;");
    EXPECT_FALSE(keyboard().keyWaiting());
    type("5D\xc3");
    EXPECT_TRUE(keyboard().keyWaiting());
    EXPECT_EQ(keyboard().takeKey(), Key::extended(ScanCode::CtrlLeft));
    type("\xa9");
    EXPECT_EQ(keyboard().takeKey(), typed(0x82));
}

TEST_F(TerminalKeyboardTest, RestOfSequenceComingDuringTheWait) {
    type("\x1b[");
    view_.onPresent = [this] { type("A"); };
    EXPECT_EQ(keyboard().takeKey(), Key::extended(ScanCode::Up));
    EXPECT_FALSE(keyboard().keyWaiting());
}

// Esc and the key typed after it, in one read (as tmux passes them on) or
// with the key coming within the wait, are both typed.
TEST_F(TerminalKeyboardTest, EscapeAndTheNextKeyAreBothTyped) {
    type(
        "\x1b"
        "c");
    EXPECT_EQ(keyboard().takeKey(), typed(27));
    EXPECT_EQ(keyboard().takeKey(), typed('c'));
    type("\x1b");
    view_.onPresent = [this] { type("l"); };
    EXPECT_EQ(keyboard().takeKey(), typed(27));
    EXPECT_EQ(keyboard().takeKey(), typed('l'));
    EXPECT_FALSE(keyboard().keyWaiting());
}

TEST_F(TerminalKeyboardTest, TypeAheadKeepsItsOrder) {
    type("a\x1b[Db\xe2\x96\x91\x1b\x1b[Ax\r");
    const Key expected[] = {typed('a'),  Key::extended(ScanCode::Left),       typed('b'),
                            typed(0xB0), Key::extended(ScanCode::Unassigned), typed('x'),
                            typed(13)};
    for (const Key& key : expected) {
        EXPECT_TRUE(keyboard().keyWaiting());
        EXPECT_EQ(keyboard().takeKey(), key);
    }
    EXPECT_FALSE(keyboard().keyWaiting());
}

// A terminal's answer that comes after the question was given up makes no key,
// however it is cut across reads.
TEST_F(TerminalKeyboardTest, LateTerminalAnswersAreNoKeys) {
    type("a\x1bP>|tmux");
    EXPECT_EQ(keyboard().takeKey(), typed('a'));
    EXPECT_FALSE(keyboard().keyWaiting());
    type(" 3.3a\x1b\\\x1b[?1;");
    EXPECT_FALSE(keyboard().keyWaiting());
    type("2cb");
    EXPECT_EQ(keyboard().takeKey(), typed('b'));
    EXPECT_FALSE(keyboard().keyWaiting());
}

// An answer whose rest comes long after the sequence wait, and one far longer
// than any sensible answer that comes in many small pieces, are read to their
// ends: none of their bytes is a key.
TEST_F(TerminalKeyboardTest, AnswersComingLateOrInPiecesAreReadToTheirEnd) {
    const std::string longName = "\x1bP>|" + std::string(3000, 'n') + "\x1b\\";
    struct {
        int line;
        std::vector<std::string> pieces;
        int pauseMilliseconds;
    } cases[] = {
        {__LINE__, {"\x1bP>|tmux 3", ".3a\x1b\\\x1b[?1;2c"}, 400},
        {__LINE__, {"\x1b]12;rgb:ff\x1b", "[31m/ff/ff\a"}, 400},
        {__LINE__, {"\x1b[?1;2", ";4;6;", "9;15c"}, 200},
        {__LINE__,
         [&] {
             std::vector<std::string> pieces;
             for (std::size_t at = 0; at < longName.size(); at += 100) pieces.push_back(longName.substr(at, 100));
             return pieces;
         }(),
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        type("a" + c.pieces.front());
        std::thread rest([&] {
            for (std::size_t i = 1; i < c.pieces.size(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMilliseconds));
                send(c.pieces[i]);
            }
            send("b");
        });
        EXPECT_EQ(keyboard().takeKey(), typed('a'));
        EXPECT_EQ(keyboard().takeKey(), typed('b'));
        rest.join();
        EXPECT_FALSE(keyboard().keyWaiting());
    }
}

// An answer whose rest never comes is given up after a pause: the keys typed
// after that are keys again.
TEST_F(TerminalKeyboardTest, AnAnswerThatNeverEndsIsGivenUp) {
    type("\x1bP>|tmux 3");
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(platform::linux_host::kAnswerPauseMilliseconds + 500));
        send("b");
    });
    EXPECT_EQ(keyboard().takeKey(), typed('b'));
    later.join();
}

// Bytes read from the terminal before the keyboard began (while the terminal
// was asked about itself) come before everything typed later, and the Enter
// keys typed before raw mode among them are Enter.
TEST_F(TerminalKeyboardTest, BytesReadAheadComeFirst) {
    keyboard().takeLineFeedsAsEnter(3);
    keyboard().takeBytesReadAhead("a\nb");
    type("\nc");
    for (const Key& key : {typed('a'), typed(13), typed('b'), typed(10), typed('c')})
        EXPECT_EQ(keyboard().takeKey(), key);
    EXPECT_FALSE(keyboard().keyWaiting());
}

// Keys typed before the program made the terminal raw, under the settings it
// found (canonical input): where those turn a carriage return into a line
// feed, the Enter among them is Enter again; a line feed typed once the
// terminal is raw is Ctrl+J. Settings that keep carriage returns as they are,
// or drop them, leave nothing to restore.
TEST_F(TerminalKeyboardTest, EnterTypedBeforeRawModeIsEnter) {
    struct {
        int line;
        tcflag_t inputFlags;
        std::string typedBefore;
        std::size_t withEnterAsLineFeed;
        std::vector<Key> keys;  // the last one from a line feed typed in raw mode
    } cases[] = {
        {__LINE__, ICRNL, "4\r", 2, {typed('4'), typed(13), typed(10)}},
        {__LINE__, ICRNL, "12\r3\r", 5, {typed('1'), typed('2'), typed(13), typed('3'), typed(13), typed(10)}},
        {__LINE__, 0, "4\r\n", 0, {typed('4'), typed(13), typed(10), typed(10)}},
        {__LINE__, ICRNL | IGNCR, "4\r\n", 0, {typed('4'), typed(10), typed(10)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        termios raw{};
        ASSERT_EQ(::tcgetattr(slave_, &raw), 0);
        termios found = raw;
        found.c_iflag = c.inputFlags;
        found.c_lflag = ICANON;
        ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &found), 0);
        type(c.typedBefore);
        ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &raw), 0);
        const std::size_t waiting = platform::linux_host::bytesTypedWithEnterAsLineFeed(slave_, found);
        EXPECT_EQ(waiting, c.withEnterAsLineFeed);
        keyboard().takeLineFeedsAsEnter(waiting);
        for (std::size_t i = 0; i + 1 < c.keys.size(); ++i) EXPECT_EQ(keyboard().takeKey(), c.keys[i]);
        type("\n");
        EXPECT_EQ(keyboard().takeKey(), c.keys.back());
        EXPECT_FALSE(keyboard().keyWaiting());
        keyboard_.reset();
    }
}

TEST_F(TerminalKeyboardTest, DiscardTypeAheadDropsPendingKeys) {
    type("abc\x1b[");
    EXPECT_TRUE(keyboard().keyWaiting());  // decoded: a, b, c; ESC [ waits for its rest
    type("de");                            // still in the terminal's queue
    keyboard().discardTypeAhead();
    EXPECT_FALSE(keyboard().keyWaiting());
    type("x");
    EXPECT_EQ(keyboard().takeKey(), typed('x'));
}

TEST_F(TerminalKeyboardTest, SigintIsCtrlBreakBeforeTheTypeAhead) {
    type("ab");
    EXPECT_TRUE(keyboard().keyWaiting());
    ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
    EXPECT_TRUE(keyboard().takeKey().isCtrlBreak());
    EXPECT_EQ(keyboard().takeKey(), typed('a'));
}

TEST_F(TerminalKeyboardTest, SigintWhileBusyWaitsForTheNextLook) {
    keyboard();
    ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
    EXPECT_TRUE(keyboard().keyWaiting());
    EXPECT_TRUE(keyboard().takeKey().isCtrlBreak());
    EXPECT_FALSE(keyboard().keyWaiting());
}

// The signal is handled on another thread while this one waits in poll: only
// the keyboard's own wake-up can end the wait. Should it fail to, the sender
// types a key after a while, so the test fails instead of hanging.
TEST_F(TerminalKeyboardTest, SigintHandledElsewhereWakesAWaitingKeyboard) {
    keyboard();
    std::atomic<bool> taken{false}, typedInstead{false};
    std::thread sender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::kill(::getpid(), SIGINT);
        for (int i = 0; i < 5000 && !taken; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!taken) {
            typedInstead = true;
            send("q");
        }
    });
    sigset_t interrupt, before;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    ::pthread_sigmask(SIG_BLOCK, &interrupt, &before);
    const Key key = keyboard().takeKey();
    taken = true;
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    sender.join();
    EXPECT_FALSE(typedInstead) << "the wait did not wake for the signal";
    EXPECT_TRUE(key.isCtrlBreak());
}

TEST_F(TerminalKeyboardTest, DiscardTypeAheadDropsAWaitingBreak) {
    keyboard();
    ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
    keyboard().discardTypeAhead();
    EXPECT_FALSE(keyboard().keyWaiting());
}

// Another signal (a resize) wakes the wait, and the screen is presented again.
TEST_F(TerminalKeyboardTest, OtherSignalPresentsTheScreenAgain) {
    struct sigaction quiet {};
    struct sigaction before {};
    quiet.sa_handler = [](int) {};
    sigemptyset(&quiet.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &quiet, &before), 0);
    keyboard();
    const pthread_t waiting = ::pthread_self();
    std::thread poker([&] {
        // Bounded, so that a keyboard that never presents again fails rather than hangs.
        for (int i = 0; i < 2500 && view_.presents < 2; ++i) {
            ::pthread_kill(waiting, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        send("k");
    });
    const Key key = keyboard().takeKey();
    poker.join();
    ::sigaction(SIGUSR1, &before, nullptr);
    EXPECT_EQ(key, typed('k'));
    EXPECT_GE(view_.presents, 2);
}

TEST_F(TerminalKeyboardTest, TerminalThatHasGoneIsAHangUpNotTheBreak) {
    struct HungUp {};
    keyboard().setHangUpEnding([] { throw HungUp{}; });
    type("z");
    EXPECT_EQ(keyboard().takeKey(), typed('z'));
    closeTerminal();
    EXPECT_THROW(keyboard().takeKey(), HungUp);
}

// Any other error of the terminal is a failure of the keyboard, in the
// host's words, once; no key comes after it.
TEST_F(TerminalKeyboardTest, ReadErrorIsAFailureOfTheKeyboard) {
    const int directory = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    {
        TerminalKeyboard unreadable(directory, view_, platform::KeyDecoder({}, platform::kDefaultEraseByte, true));
        unreadable.setHangUpEnding([] { ADD_FAILURE() << "taken for a hang-up"; });
        try {
            unreadable.takeKey();
            ADD_FAILURE() << "a key came";
        } catch (const platform::KeyboardFailed& failed) {
            EXPECT_EQ(failed.line, "quendrilvasteum: cannot read the terminal: Is a directory");
        }
        EXPECT_TRUE(unreadable.takeKey().isCtrlBreak());
    }
    ::close(directory);
}

// The keyboard decodes with the terminal's profile: its terminfo entry and the
// erase character of its settings. A Sun console sends 127 for Delete, and its
// erase key sends 8.
TEST_F(TerminalKeyboardTest, TakesTheTerminalsOwnEntryAndEraseCharacter) {
    ScopedVariable term("TERM", "sun");
    struct {
        int line;
        std::uint8_t erase;
        Key key127;
    } cases[] = {
        {__LINE__, 8, Key::extended(ScanCode::Delete)},
        {__LINE__, 127, typed(8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        keyboard_.emplace(slave_, view_, platform::linux_host::readTerminalProfile(c.erase).keyDecoder());
        type("\x1b[224z\x7f\x08");
        EXPECT_EQ(keyboard().takeKey(), Key::extended(ScanCode::F1));
        EXPECT_EQ(keyboard().takeKey(), c.key127);
        EXPECT_EQ(keyboard().takeKey(), typed(8));
        keyboard_.reset();
    }
}

}  // namespace
