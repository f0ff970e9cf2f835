// The put-back string of the signal handlers: the terminal's own modes back,
// and its cursor style and colour too once the program has changed them.
#include "platform/linux/terminal/put_back_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::linux_host::putBackStringFor;
using platform::linux_host::TerminalCapabilities;
namespace escape = platform::linux_host::escape;

TEST(PutBackString, ResetsTheCursorsLookOnlyOnceChanged) {
    // CAN, the whole screen as scroll region with the cursor kept, the terminal's colours, the cursor shown.
    const std::string always =
        "\x18\x1b"
        "7\x1b[r\x1b"
        "8\x1b[0m\x1b[?25h";
    TerminalCapabilities xterm;
    xterm.cursorStyleReset = escape::ShortSequence::of("\x1b[2 q");
    xterm.cursorColorSet = escape::ShortSequence::of("\x1b]12;rgb:aa/aa/aa\a");
    xterm.cursorColorReset = escape::ShortSequence::of("\x1b]112\a");
    struct {
        int line;
        TerminalCapabilities capabilities;
        std::string cursorLook;
    } cases[] = {
        {__LINE__, xterm, "\x1b]112\a\x1b[2 q"},
        // Without the entry's reset the style goes back by DECSCUSR 0; no colour was set.
        {__LINE__, TerminalCapabilities{}, "\x1b[0 q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto putBack = putBackStringFor(c.capabilities);
        EXPECT_EQ(putBack.sent(false), always);
        EXPECT_EQ(putBack.sent(true), always + c.cursorLook);
    }
}

// Where the program put the keypad in its transmit mode, every put-back
// takes it out again, after the CAN that ends a sequence cut short.
TEST(PutBackString, TakesTheKeypadOutOfItsTransmitMode) {
    const auto putBack = putBackStringFor(TerminalCapabilities{}, escape::ShortSequence::of("\x1b[?1l\x1b>"));
    const std::string always =
        "\x18\x1b"
        "7\x1b[r\x1b"
        "8\x1b[0m\x1b[?25h\x1b[?1l\x1b>";
    EXPECT_EQ(putBack.sent(false), always);
    EXPECT_EQ(putBack.sent(true), always + "\x1b[0 q");
}

// On a line device only the keypad's mode goes back, and the cursor's own
// style after a CAN once the program has set one.
TEST(PutBackString, OnALineDeviceTheKeypadAndTheCursorsOwnStyleAlone) {
    using platform::linux_host::lineDevicePutBackFor;
    TerminalCapabilities xterm;
    xterm.cursorStyleReset = escape::ShortSequence::of("\x1b[2 q");
    const auto keypadLocal = escape::ShortSequence::of("\x1b[?1l\x1b>");
    struct {
        int line;
        TerminalCapabilities capabilities;
        escape::ShortSequence keypadLocal;
        std::string always, cursorLook;
    } cases[] = {
        {__LINE__, xterm, keypadLocal, "\x1b[?1l\x1b>", "\x18\x1b[2 q"},
        {__LINE__, TerminalCapabilities{}, {}, "", "\x18\x1b[0 q"},  // no rmkx, no Se
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto putBack = lineDevicePutBackFor(c.capabilities, c.keypadLocal);
        EXPECT_EQ(putBack.sent(false), c.always);
        EXPECT_EQ(putBack.sent(true), c.always + c.cursorLook);
    }
}

}  // namespace

namespace {

// After a signal the rows below the program's last line are erased in the
// terminal's own colours, the cursor kept; from the top row by EL, since
// tmux copies the screen into its history at an ED from home.
TEST(PutBackString, ErasesTheRowsBelowTheLastLineWithTheCursorKept) {
    using platform::linux_host::eraseRowsBelow;
    EXPECT_EQ(eraseRowsBelow(5).view(),
              "\x1b"
              "7\x1b[5H\x1b[J\x1b"
              "8");
    EXPECT_EQ(eraseRowsBelow(2).view(),
              "\x1b"
              "7\x1b[2H\x1b[J\x1b"
              "8");
    EXPECT_EQ(eraseRowsBelow(1).view(),
              "\x1b"
              "7\x1b[H\x1b[K\x1b[2H\x1b[J\x1b"
              "8");
}

}  // namespace
