// The user's inputs, which the screens call variables: the minimum number of
// lines and the ten phrases. One record lives for the whole run, owned by the
// screen flow; the introduction and phrase entry screens write it and the
// outputs read it through the arrangement generator.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace arrangement {

struct Variables {
    std::int16_t minimumLines = 0;
    // Phrases 1 to 10; phrase k is phrases[k - 1]. Any may be empty.
    std::array<std::string, 10> phrases;

    const std::string& phrase(int number) const { return phrases.at(static_cast<std::size_t>(number - 1)); }
};

}  // namespace arrangement
