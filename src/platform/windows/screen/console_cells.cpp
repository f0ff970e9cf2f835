/*
 * Fills the 256-entry glyph table once, so that converting a row needs only array lookups.
 */
#include "platform/windows/screen/console_cells.h"

#include "platform/code_page_437.h"

namespace platform::windows_host {

ConsoleCells::ConsoleCells() {
    for (int b = 0; b < 256; ++b) glyphs_[b] = static_cast<wchar_t>(glyphOf(static_cast<std::uint8_t>(b)));
}

}  // namespace platform::windows_host
