// The entry of the WebAssembly build, as main.cpp is of the Linux one: the
// page calls quendrilvasteumRun for each run of the program and gets back its
// exit code when it ends. The run waits for keys unwound (see
// platform/web/keys/page_keyboard.h), so the page calls it asynchronously. The
// page also takes the code page 437 glyphs from here, to draw the cells and
// to turn typed characters into bytes. The build exports these functions.
#include "console/start_program.h"
#include "dialogue/program.h"
#include "platform/code_page_437.h"
#include "platform/web/web_platform.h"

extern "C" {

int quendrilvasteumRun(int width, int height) {
    platform::web_host::WebPlatform host(width, height);
    return console::startProgram(host.platform(), [](console::Services& services) { dialogue::runProgram(services); });
}

// The Unicode character that shows byte b.
int quendrilvasteumGlyphOf(int b) { return static_cast<int>(platform::glyphOf(static_cast<std::uint8_t>(b))); }

// The byte whose glyph is the character, or -1 when code page 437 has none.
int quendrilvasteumByteOfGlyph(int character) {
    const auto byte = platform::byteOfGlyph(static_cast<char32_t>(character));
    return byte ? *byte : -1;
}
}
