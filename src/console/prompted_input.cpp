#include "console/prompted_input.h"

#include "console/console.h"

namespace console {

std::string firstCharacter(std::string_view text) { return std::string(text.substr(0, 1)); }

std::string upperCaseAscii(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

bool sameText(std::string_view a, std::string_view b) { return a == b; }

std::string Console::readText(std::string_view prompt) {
    writeWithoutFit(prompt);
    lineEnd();
    return std::string();
}

std::int16_t Console::readWholeNumber(std::string_view prompt) {
    writeWithoutFit(prompt);
    lineEnd();
    return 0;
}

}  // namespace console
