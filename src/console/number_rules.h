// The number rules: how a typed line becomes a whole-number answer from
// -32768 to 32767, or is refused.
//
// A line holds one number after any leading blanks: a decimal number (sign,
// digits with at most one point, an exponent with E or D; blanks inside are
// ignored and every part may be empty), or a hexadecimal (&H) or octal (&O or
// a lone &) number with no blanks inside. A type suffix (% & ! # @) may follow,
// and after that only blanks. A line of another form is refused with "Redo
// from start" alone; a suffix whose condition fails gives "Type mismatch"; a
// value out of range gives "Overflow".
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

enum class NumberRefusal : std::uint8_t {
    None,
    RedoFromStart,  // not one number: "Redo from start" alone
    Overflow,
    TypeMismatch,
};

struct WholeNumberAnswer {
    NumberRefusal refusal = NumberRefusal::None;
    std::int16_t value = 0;

    bool accepted() const { return refusal == NumberRefusal::None; }
    friend bool operator==(const WholeNumberAnswer&, const WholeNumberAnswer&) = default;
};

// The whole number that a typed line gives, or the reason it is refused.
WholeNumberAnswer wholeNumberAnswer(std::string_view line);

// The message written before "Redo from start": "Overflow", "Type mismatch", or empty.
std::string_view refusalMessage(NumberRefusal refusal);

}  // namespace console
