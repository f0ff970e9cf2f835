// Random runs of the console's operations on a screen that a terminal
// renderer shows: writes of texts and lines, line ends (and so scrolls),
// single cells, cursor moves and shapes, colours, clears, the label line and
// redraws. Each step is one operation, or a present, which the caller makes
// and checks.
#pragma once

#include <array>
#include <random>
#include <string>

#include "console/console.h"
#include "platform/linux/screen/terminal_renderer.h"
#include "support/memory_platform.h"

namespace renderer_testing {

// Words with blanks, other code page 437 bytes and the NUL that shows as a blank.
inline const std::string kMixedAlphabet = std::string("ab  cd-.x ") + '\0' + "\x01\xb0\xdb\xe9\x7f\xff";
// Printable ASCII alone, as most lines of text are.
inline const std::string kTextAlphabet = "abcdefxyz.-!~";

// The screens and terminals that the random runs are tried on.
struct RandomRunTerminal {
    int line;
    int width, height;
    platform::linux_host::TerminalCapabilities capabilities;
};
// A terminal that moves on at once after its last column (am without xenl),
// with the insert of a character or without.
constexpr platform::linux_host::TerminalCapabilities movingOnAtOnce(
    platform::linux_host::TerminalCapabilities capabilities, bool inserts) {
    capabilities.movesOnAfterLastColumn = true;
    if (inserts) capabilities.insertCharacter = platform::linux_host::escape::ShortSequence::of("\x1b[@");
    return capabilities;
}
inline constexpr std::array<RandomRunTerminal, 14> kRandomRunTerminals{{
    {__LINE__, 80, 25, {true, false, true}},   // xterm
    {__LINE__, 80, 25, {true, false, false}},  // no back colour erase
    {__LINE__, 80, 25, {true, true, true}},    // direct colour
    {__LINE__, 80, 25, {false, false, true}},  // not UTF-8
    {__LINE__, 40, 8, {true, false, true}},
    {__LINE__, 40, 8, {false, true, false}},
    // Terminals that wrap on the next character after the last column.
    {__LINE__, 80, 25, {true, false, true, true}},
    {__LINE__, 80, 25, {true, false, false, true}},
    {__LINE__, 40, 8, {false, false, true, true}},
    {__LINE__, 40, 8, {true, true, false, true}},
    // Terminals that move on at once: the last cell of a bottom row by an
    // insert (cons25, sun), or once its row has moved up (ansi, pcansi).
    {__LINE__, 80, 25, movingOnAtOnce({true, false, true}, true)},
    {__LINE__, 40, 8, movingOnAtOnce({false, false, false}, true)},
    {__LINE__, 80, 25, movingOnAtOnce({false, false, true}, false)},
    {__LINE__, 40, 8, movingOnAtOnce({true, true, false}, false)},
}};

class RandomConsoleWork {
public:
    RandomConsoleWork(unsigned seed, testing_support::MemoryPlatform& machine, console::Console& console,
                      platform::linux_host::TerminalRenderer& renderer, const std::string& alphabet)
        : random_(seed), machine_(machine), console_(console), renderer_(renderer), alphabet_(alphabet) {}

    // Does one operation; true when the step is a present, which is left to the caller.
    bool step() {
        const int width = machine_.display.width();
        const int height = machine_.display.height();
        switch (pick(12)) {
            case 0:
                if (pick(8) == 0) console_.clearScreen();
                return false;
            case 1:
                console_.setForeground(static_cast<console::TextColor>(pick(16)));
                return false;
            case 2:
            case 3:
            case 4: {
                std::string text;
                for (int length = pick(4) == 0 ? pick(3 * width) : pick(25); length > 0; --length) text += character();
                if (pick(2) == 0)
                    console_.writeLine(text);
                else
                    console_.writeText(text);
                return false;
            }
            case 5:
                console_.lineEnd();
                return false;
            case 6:
                console_.putCell(1 + pick(height), 1 + pick(width), static_cast<std::uint8_t>(character()));
                return false;
            case 7:
                console_.moveCursor(1 + pick(height - 1), 1 + pick(width + 1));
                return false;
            case 8:
                if (pick(15) == 0) renderer_.redrawAll();
                return false;
            case 9:
                machine_.display.setCursorShape(static_cast<platform::CursorShape>(pick(3)));
                return false;
            case 10:
                if (pick(6) == 0) console_.toggleLabelLine();
                return false;
            default:
                return true;
        }
    }

private:
    int pick(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }
    char character() { return alphabet_[static_cast<std::size_t>(pick(static_cast<int>(alphabet_.size())))]; }

    std::mt19937 random_;
    testing_support::MemoryPlatform& machine_;
    console::Console& console_;
    platform::linux_host::TerminalRenderer& renderer_;
    const std::string& alphabet_;
};

}  // namespace renderer_testing
