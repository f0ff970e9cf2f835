// A terminfo string capability expanded into the bytes the terminal gets,
// as terminfo(5) defines its parameter language: %p1 to %p9 push the
// parameters, %d, %s, %c and the printf forms pop and print, the operators
// compute on a stack, %? %t %e %; choose, and padding ($<5>) is left out,
// since nothing here counts time in characters.
//
// The entry comes from a file anyone can write (TERMINFO, ~/.terminfo), so
// the expansion trusts nothing in it: every one of the nine parameters is
// given (those the caller does not pass are the number 0), each keeps its
// kind, and a string that pops an empty stack, prints a text as a number or
// a number as a text, divides by zero or breaks the grammar has no
// expansion at all. The caller also learns which parameters the string
// named, so that it can take the string only where it uses what the
// capability is given.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::linux_host {

// A parameter of a string capability: a number, or a text.
struct TerminfoParameter {
    int number = 0;
    std::optional<std::string_view> text;  // set for a text

    static TerminfoParameter ofText(std::string_view text) { return {0, text}; }
};

inline constexpr int kTerminfoParameters = 9;

struct TerminfoExpansion {
    std::string bytes;
    unsigned parametersNamed = 0;  // bit n-1 set where the string pushes %pn

    bool namesParameter(int number) const { return (parametersNamed >> (number - 1) & 1U) != 0; }
};

// The expansion of a string capability with the parameters given (at most
// nine; the rest are the number 0); nothing where the string cannot be
// expanded safely with them.
std::optional<TerminfoExpansion> expandTerminfoString(std::string_view string,
                                                      std::span<const TerminfoParameter> given = {});

}  // namespace platform::linux_host
