// The four outputs, under the numbers the menu lists them with.
#pragma once

#include <cstdint>

namespace dialogue {

enum class OutputMethod : std::uint8_t {
    ScreenLines = 1,
    ScreenDividers = 2,
    Printer = 3,
    ResultsFile = 4,
};

// 1 to 4 give the method of that number; every other number gives ScreenLines.
OutputMethod outputMethodFromNumber(std::int16_t number);

}  // namespace dialogue
