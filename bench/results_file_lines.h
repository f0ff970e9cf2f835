// What the results-file benchmarks append: the lines of a run at the count
// 32767, its phrases and the separator, each with CR LF.
#pragma once

#include <string>
#include <vector>

#include "arrangement/arrangement_generator.h"
#include "arrangement/results_file.h"
#include "arrangement/variables.h"
#include "console/random_source.h"
#include "console/seed_clock.h"
#include "platform/clock.h"

namespace bench {

inline arrangement::Variables resultsFileVariables() {
    arrangement::Variables variables;
    variables.minimumLines = 32757;  // the first value from the start state adds 10
    for (int number = 1; number <= 10; ++number)
        variables.phrases[number - 1] = "phrase " + std::string(static_cast<std::size_t>(number), 'a' + number);
    return variables;
}

inline std::vector<std::string> drawnLines(const arrangement::Variables& variables, platform::Clock& clock) {
    console::RandomSource random;
    arrangement::ArrangementGenerator generator{variables, random, console::SeedClock{clock}};
    generator.beginRun();
    const int count = generator.drawLineCount();
    std::vector<std::string> lines;
    for (int line = 1; line <= count; ++line) lines.push_back(generator.drawPhrase() + "\r\n");
    lines.push_back(std::string(arrangement::separatorLine) + "\r\n");
    return lines;
}

}  // namespace bench
