// The model terminal's reading of colours: the DOS colour number that a
// terminal colour, or a 24-bit colour of the VGA text palette, stands for.
// The palette is written out here again on purpose, apart from the
// renderer's, so that a wrong entry there shows as another colour.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace renderer_testing {

// The DOS number of a terminal colour 0 to 7 (red and blue change places).
inline int dosOfTerminalColour(int terminal) {
    constexpr std::array<int, 8> kDos{0, 4, 2, 6, 1, 5, 3, 7};
    return kDos[static_cast<std::size_t>(terminal)];
}

// The DOS number of a colour of the VGA text palette; nothing for any other colour.
inline std::optional<int> dosOfVgaColour(int red, int green, int blue) {
    static constexpr std::array<std::array<int, 3>, 16> kVga{{{0x00, 0x00, 0x00},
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
                                                              {0xFF, 0xFF, 0xFF}}};
    for (std::size_t colour = 0; colour < kVga.size(); ++colour)
        if (kVga[colour] == std::array<int, 3>{red, green, blue}) return static_cast<int>(colour);
    return std::nullopt;
}

}  // namespace renderer_testing
