// Case folding of the ASCII letters alone: "a" to "z" and "A" to "Z" change
// case, every other byte stays as it is (the letters of code page 437 above
// 127 among them), which is how DOS folds file names and how the program
// compares answers and names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::ascii {

constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string upperCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = upper(c);
    return folded;
}

inline std::string lowerCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = lower(c);
    return folded;
}

// Whether two texts differ at most in the case of ASCII letters.
constexpr bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace platform::ascii
