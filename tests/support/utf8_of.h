// A character of the Basic Multilingual Plane in UTF-8 (1 to 3 bytes), as a
// terminal or a text file under a UTF-8 locale has it; the tests' own
// encoder, apart from the program's.
#pragma once

#include <string>

namespace testing_support {

inline std::string utf8Of(char32_t c) {
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

}  // namespace testing_support
