// The line editor fed arbitrary keys: the text never exceeds 255 characters,
// the cursor stays within the text, and the display holds exactly the prompt
// and the text when the line ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/endings.h"
#include "console/line_editor.h"
#include "support/memory_platform.h"

namespace {

constexpr std::string_view kPrompt = "answer: ";

// The key that two bytes of input stand for: a character, or an extended key.
platform::Key keyFrom(std::uint8_t a, std::uint8_t b) {
    // Neither Enter, Ctrl+C nor Ctrl+Break (character and scan code 0) in mid-line.
    if (a & 1) return platform::Key::typed(b == 13 || b == 3 || b == 0 ? 'x' : b);
    return platform::Key::extended(b == 0 ? platform::ScanCode::Unassigned : static_cast<platform::ScanCode>(b));
}

// The screen cells from row 1, column 1, read as one text.
std::string screenText(const testing_support::MemoryPlatform& machine, std::size_t length) {
    std::string text;
    for (int row = 1; row <= 24 && text.size() < length; ++row) text += machine.display.rowText(row);
    return text.substr(0, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_support::MemoryPlatform machine;
    console::Console console(machine.platform);
    console.clearScreen();
    console.writeWithoutFit(kPrompt);
    for (std::size_t i = 0; i + 1 < size && i < 2048; i += 2) {
        const platform::Key key = keyFrom(data[i], data[i + 1]);
        // Now and then a key arrives only when the editor waits, not typed ahead.
        if (data[i] & 0x40)
            machine.keyboard.pressLater(key);
        else
            machine.keyboard.press(key);
    }
    machine.keyboard.pressLater(platform::Key::typed(13));
    std::string text;
    try {
        text = console::LineEditor(console).editLine();
    } catch (const testing_support::KeysExhausted&) {
        std::abort();
    }
    if (text.size() > 255) std::abort();
    const std::size_t cellsUsed = kPrompt.size() + text.size();
    const std::string shown = screenText(machine, cellsUsed + 80);
    if (shown.substr(0, cellsUsed) != std::string(kPrompt) + text) std::abort();
    if (shown.find_first_not_of(' ', cellsUsed) != std::string::npos) std::abort();
    const int cursorCell = (console.cursorRow() - 1) * 80 + console.cursorColumn() - 1;
    if (cursorCell < static_cast<int>(kPrompt.size()) || cursorCell > static_cast<int>(cellsUsed)) std::abort();
    return 0;
}
