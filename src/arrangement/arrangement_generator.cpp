#include "arrangement/arrangement_generator.h"

namespace arrangement {

void ArrangementGenerator::beginRun() { random_.reseed(static_cast<double>(console::clockSeconds(clock_))); }

std::int16_t ArrangementGenerator::drawLineCount(std::source_location where) {
    const double v = random_.nextValue();
    return console::roundToInt16(v * 10.0 + variables_.minimumLines, where);
}

console::TextColor ArrangementGenerator::drawLineColor() {
    const double v = random_.nextValue();
    return console::roundToInt16(v * 10.0) >= 5 ? console::colors::BrightWhite : console::colors::White;
}

const std::string& ArrangementGenerator::drawPhrase() {
    const double v = random_.nextValue();
    return variables_.phrase(static_cast<int>(v * 10.0) + 1);
}

}  // namespace arrangement
