#include "platform/linux/screen/color_codes.h"

namespace platform::linux_host {

namespace {

// The terminal's number of each DOS base colour.
constexpr std::array<int, 8> kTerminalColorOf{0, 4, 2, 6, 1, 5, 3, 7};

struct Rgb {
    int red, green, blue;
};

// The VGA text palette: levels 00h, AAh, 55h and FFh, brown AA5500h.
constexpr std::array<Rgb, 16> kVgaPalette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The SGR parameters that set a colour as the foreground or the background.
std::string colorCode(bool trueColor, bool foreground, int color) {
    std::string code;
    if (trueColor) {
        const Rgb& rgb = kVgaPalette[static_cast<std::size_t>(color)];
        code += foreground ? "38;2;" : "48;2;";
        escape::appendNumber(code, rgb.red);
        code += ';';
        escape::appendNumber(code, rgb.green);
        code += ';';
        escape::appendNumber(code, rgb.blue);
        return code;
    }
    const int base = foreground ? (color < 8 ? 30 : 90) : 40;
    escape::appendNumber(code, base + kTerminalColorOf[static_cast<std::size_t>(color & 0x07)]);
    return code;
}

}  // namespace

ColorCodes::ColorCodes(bool trueColor) {
    for (int color = 0; color < 16; ++color) {
        const auto at = static_cast<std::size_t>(color);
        foreground_[at] = colorCode(trueColor, true, color);
        escape::ShortSequence& change = foregroundChanges_[at];
        change += escape::kControlSequence;
        change += foreground_[at];
        change += escape::kRenditionFinal;
    }
    for (int color = 0; color < 8; ++color)
        background_[static_cast<std::size_t>(color)] = colorCode(trueColor, false, color);
}

}  // namespace platform::linux_host
