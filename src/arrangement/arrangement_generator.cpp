#include "arrangement/arrangement_generator.h"

namespace arrangement {

// In every draw v × 10 is formed in double precision, where it is exact (v has
// 24 significant bits), and passed on unrounded.

void ArrangementGenerator::beginRun() { random_.reseed(static_cast<double>(console::clockSeconds(clock_))); }

std::int16_t ArrangementGenerator::drawLineCount(std::source_location where) {
    const double v = random_.nextValue();
    // The ends m and m + 10 come with half the chance of the counts between.
    return console::roundToInt16(v * 10.0 + variables_.minimumLines, where);
}

console::TextColor ArrangementGenerator::drawLineColor() {
    const double v = random_.nextValue();
    // Rounded 5 or more, that is v above 0.45: 55 lines in 100 are bright white.
    return console::roundToInt16(v * 10.0) >= 5 ? console::colors::BrightWhite : console::colors::White;
}

const std::string& ArrangementGenerator::drawPhrase() {
    const double v = random_.nextValue();
    // v × 10 is always below 10, so the integer part picks phrase 1 to 10.
    return variables_.phrase(static_cast<int>(v * 10.0) + 1);
}

}  // namespace arrangement
