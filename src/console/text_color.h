// A foreground colour of the 16-colour text palette; the background is black.
#pragma once

#include <cstdint>

namespace console {

using TextColor = std::uint8_t;

namespace colors {
inline constexpr TextColor Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, White = 7,
                           Grey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12, LightMagenta = 13,
                           Yellow = 14, BrightWhite = 15;
}

}  // namespace console
