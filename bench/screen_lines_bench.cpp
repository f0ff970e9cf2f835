// The one-phrase-per-line listing at its largest, the count 32767 (32,768
// lines, nearly all of them scrolling the screen), against a plain loop that
// stores the same coloured texts into the display memory and scrolls it the
// same way. Prints the best time of each over a few rounds, and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "arrangement/arrangement_generator.h"
#include "arrangement/screen_listings.h"
#include "console/console.h"
#include "console/random_source.h"
#include "memory_host.h"

namespace {

constexpr int kRounds = 7;
constexpr double kTarget = 2.0;

struct DrawnLine {
    console::TextColor color;
    std::string phrase;
};

// Phrases of a few lengths, up to the 20 characters of a typical entry.
dialogue::Variables benchVariables() {
    dialogue::Variables variables;
    variables.minimumLines = 32757;  // the first value from the start state adds 10 (9.56 rounded)
    for (int number = 1; number <= 10; ++number)
        variables.phrases[number - 1] =
            std::string(static_cast<std::size_t>(2 * number), static_cast<char>('a' + number));
    return variables;
}

// The lines the run draws, from the same start state and clock.
std::vector<DrawnLine> drawnLines(const dialogue::Variables& variables, platform::Clock& clock) {
    console::RandomSource random;
    arrangement::ArrangementGenerator generator{variables, random, clock};
    generator.beginRun();
    const int count = generator.drawLineCount();
    std::vector<DrawnLine> lines;
    for (int line = 0; line <= count; ++line) {
        const console::TextColor color = generator.drawLineColor();
        lines.push_back({color, generator.drawPhrase()});
    }
    return lines;
}

// Stores each text from column 1 of the cursor row and ends the line as the console does.
void writeDirectly(platform::DisplayMemory& display, const std::vector<DrawnLine>& lines) {
    const int bottom = display.height() - 1;
    for (int row = 1; row <= display.height(); ++row) display.fillRow(row, 1, display.width(), platform::Cell{' ', 7});
    int row = 1;
    for (const DrawnLine& line : lines) {
        int column = 1;
        for (char c : line.phrase)
            display.setCell(row, column++, platform::Cell{static_cast<std::uint8_t>(c), line.color});
        if (row >= bottom)
            display.scrollUp(1, bottom, line.color);
        else
            ++row;
    }
    display.setCursor(row, 1);
}

template <typename Run>
double bestSeconds(Run run) {
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

// Whether the scroll areas hold the same cells (row H keeps the clear of the round before).
bool sameScrollArea(const platform::DisplayMemory& a, const platform::DisplayMemory& b) {
    for (int row = 1; row < a.height(); ++row)
        for (int column = 1; column <= a.width(); ++column)
            if (!(a.cell(row, column) == b.cell(row, column))) return false;
    return true;
}

}  // namespace

int main() {
    bench::MemoryHost listingHost;
    bench::MemoryHost directHost;
    const dialogue::Variables variables = benchVariables();
    const std::vector<DrawnLine> lines = drawnLines(variables, listingHost.clock);

    console::Console console{listingHost.platform};
    const double listing = bestSeconds([&] {
        console::RandomSource random;  // the start state every round, so every round draws the same lines
        arrangement::ArrangementGenerator generator{variables, random, listingHost.clock};
        arrangement::runScreenLines(generator, console);
    });
    const double direct = bestSeconds([&] { writeDirectly(directHost.display, lines); });

    const double ratio = listing / direct;
    std::printf("screen lines: %zu lines, the listing %.2f ms, direct to display memory %.2f ms\n", lines.size(),
                listing * 1e3, direct * 1e3);
    std::printf("screens match: %s\n", sameScrollArea(listingHost.display, directHost.display) ? "yes" : "NO");
    std::printf("ratio %.2f (target <= %.2f): %s\n", ratio, kTarget, ratio <= kTarget ? "within" : "OVER");
    return 0;
}
