// The arrangement generator: every random choice of an output run, the line
// count, the colour of a line and its phrase, drawn from the program's one
// random source in the fixed order beginRun, drawLineCount, then per line
// (drawLineColor on the screen and) drawPhrase.
#pragma once

#include <cstdint>
#include <string>

#include "arrangement/variables.h"
#include "console/call_site.h"
#include "console/seed_clock.h"
#include "console/text_color.h"

namespace arrangement {

class ArrangementGenerator {
public:
    ArrangementGenerator(const arrangement::Variables& variables, console::RandomSource& random,
                         console::SeedClock clock)
        : variables_(variables), random_(random), clock_(clock) {}

    // Reseeds the random source from the clock.
    void beginRun();
    // The run's line count: minimumLines to minimumLines + 10, or "Overflow".
    std::int16_t drawLineCount(console::CallSite where = console::CallSite::current());
    // Bright white (15) or white (7).
    console::TextColor drawLineColor();
    // One of the ten phrases.
    const std::string& drawPhrase();

private:
    const arrangement::Variables& variables_;
    console::RandomSource& random_;
    console::SeedClock clock_;
};

}  // namespace arrangement
