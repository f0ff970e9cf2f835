// Drives the text console with arbitrary operations and texts and checks that
// the cursor stays in the scroll area and row H is never written by them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "support/memory_platform.h"

// Each operation is decoded as a kind byte, a length byte and up to that many bytes of text, run
// on the console, and followed by the same three checks. The length parity of the whole input
// picks 40 or 80 columns, and the top bit of byte 0 redirects the output.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_support::MemoryPlatform machine(size % 2 ? 40 : 80, 25);
    if (size > 0 && data[0] & 0x80) machine.redirectOutput();
    console::Console console(machine.platform);
    machine.display.setCell(25, 1, platform::Cell{'#', 0x0E});
    std::size_t i = 1;
    while (i < size) {
        const std::uint8_t op = data[i++] % 5;
        // A kind byte at the very end gets length 0 and an empty text.
        const std::size_t length = i < size ? data[i++] : 0;
        // Clipped to what is left: with size 5, i at 3 and length 200, the text is 2 bytes.
        const std::string text(reinterpret_cast<const char*>(data + i), std::min(length, size - i));
        i += text.size();
        switch (op) {
            case 0:
                // The length byte doubles as the colour, so values up to 255 are passed; the text
                // is skipped.
                console.setForeground(static_cast<console::TextColor>(length));
                break;
            case 1:
                console.writeText(text);
                break;
            case 2:
                console.writeLine(text);
                break;
            case 3:
                console.lineEnd();
                break;
            case 4:
                console.writeWithoutFit(text);
                break;
        }
        if (console.cursorRow() < 1 || console.cursorRow() > console.scrollAreaBottom()) std::abort();
        // Width + 1 is allowed: 81 on an 80-column screen.
        if (console.cursorColumn() < 1 || console.cursorColumn() > console.width() + 1) std::abort();
        if (!(machine.display.cell(25, 1) == platform::Cell{'#', 0x0E})) std::abort();
    }
    return 0;
}
