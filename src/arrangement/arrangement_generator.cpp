#include "arrangement/arrangement_generator.h"

#include "console/rounding.h"

namespace arrangement {

// In every draw v × 10 is formed in double precision, where it is exact (v has
// 24 significant bits), and passed on unrounded.

void ArrangementGenerator::beginRun() { clock_.reseed(random_); }

std::int16_t ArrangementGenerator::drawLineCount(console::CallSite where) {
    const double v = random_.nextValue();
    // The ends m and m + 10 come with half the chance of the counts between.
    return console::roundToInt16(v * 10.0 + variables_.minimumLines, where);
}

console::TextColor ArrangementGenerator::drawLineColor() {
    const double v = random_.nextValue();
    // Bright white when v × 10 rounds to 5 or more, that is when it is above
    // 4.5 (4.5 itself goes to the even 4): 55 lines in 100. The comparison is
    // made directly, without rounding first, so that the choice, which is as
    // good as random, costs no mispredicted branch (bench/screen_lines.sh:
    // those branches cost about a fifth of the listing's computing).
    return v * 10.0 > 4.5 ? console::colors::BrightWhite : console::colors::White;
}

const std::string& ArrangementGenerator::drawPhrase() {
    const double v = random_.nextValue();
    // v × 10 is always below 10, so the integer part picks phrase 1 to 10.
    return variables_.phrase(static_cast<int>(v * 10.0) + 1);
}

}  // namespace arrangement
