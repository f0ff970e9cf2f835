// How the 16 text colours are asked of the terminal. DOS numbers the eight
// base colours blue, green, cyan, red, magenta, brown, white after black; the
// terminal numbers them red, green, yellow, blue, ... So each DOS colour gets
// its terminal colour's SGR parameters (30-37 and 90-97 for the foreground,
// 40-47 for the background), or, on a terminal that announces direct colour,
// the exact colour of the VGA text palette (38;2;R;G;B and 48;2;R;G;B).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/linux/screen/escape_sequences.h"

namespace platform::linux_host {

class ColorCodes {
public:
    explicit ColorCodes(bool trueColor);

    // The SGR parameters that set a colour (0 to 15) as the foreground.
    std::string_view foreground(int color) const { return foreground_[static_cast<std::size_t>(color)]; }
    // The SGR parameters that set a colour (0 to 7) as the background.
    std::string_view background(int color) const { return background_[static_cast<std::size_t>(color)]; }
    // The whole SGR sequence that sets a new foreground alone (CSI, its
    // parameters, "m"), kept ready to be copied whole.
    const escape::ShortSequence& foregroundChange(int color) const {
        return foregroundChanges_[static_cast<std::size_t>(color)];
    }

private:
    std::array<std::string, 16> foreground_;
    std::array<std::string, 8> background_;
    std::array<escape::ShortSequence, 16> foregroundChanges_;
};

}  // namespace platform::linux_host
