// The one-phrase-per-line listing at its largest, the count 32767 (32,768
// lines, nearly all of them scrolling the screen), in the Windows console:
// the listing through the console and the console's screen (which writes a
// screenful about once for every screenful that scrolls through it) against
// a plain loop with one WriteConsoleOutputW call for each screenful of the
// same cells, the two run in turn. The program must run in a console
// (bench/windows_console.sh starts it in one with console_launcher); it
// writes what it measured into the file it is given, and shows nothing of
// it in the console it draws on.
//   console_listing_bench RESULTS_FILE
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "arrangement/arrangement_generator.h"
#include "arrangement/screen_listings.h"
#include "console/console.h"
#include "console/seed_clock.h"
#include "memory_host.h"
#include "platform/windows/screen/console_cells.h"
#include "platform/windows/screen/console_screen.h"
#include "platform/windows/screen/console_session.h"
#include "support/swapped_device.h"
#include "timed_runs.h"

namespace {

constexpr int kRounds = 7;
constexpr double kTarget = 1.5;

arrangement::Variables benchVariables() {
    arrangement::Variables variables;
    variables.minimumLines = 32757;  // the first value from the start state adds 10
    for (int number = 1; number <= 10; ++number)
        variables.phrases[number - 1] =
            std::string(static_cast<std::size_t>(2 * number), static_cast<char>('a' + number));
    return variables;
}

// The screens of the baseline: the listing's lines stored and scrolled in a
// display memory of their own, the whole screen taken as console cells after
// every screenful of lines, and at the end.
std::vector<std::vector<CHAR_INFO>> screensOf(const arrangement::Variables& variables, platform::Clock& clock) {
    console::RandomSource random;
    arrangement::ArrangementGenerator generator{variables, random, console::SeedClock{clock}};
    generator.beginRun();
    const int count = generator.drawLineCount();
    platform::DisplayMemory display{80, 25};
    const platform::windows_host::ConsoleCells cells;
    std::vector<std::vector<CHAR_INFO>> screens;
    const auto take = [&] {
        std::vector<CHAR_INFO> screen(80 * 25);
        for (int row = 1; row <= 25; ++row) cells.convert(display.rowCells(row), 80, screen.data() + (row - 1) * 80);
        screens.push_back(std::move(screen));
    };
    const int bottom = 24;
    int row = 1;
    for (int line = 0; line <= count; ++line) {
        const auto color = static_cast<std::uint8_t>(generator.drawLineColor());
        const std::string phrase = generator.drawPhrase();
        display.putCharacters(row, 1, phrase, color);
        if (row < bottom) {
            ++row;
            continue;
        }
        display.scrollUp(1, bottom, color);
        if (line % bottom == 0) take();
    }
    take();
    return screens;
}

void writeScreens(HANDLE buffer, const std::vector<std::vector<CHAR_INFO>>& screens) {
    for (const std::vector<CHAR_INFO>& screen : screens) {
        SMALL_RECT region{0, 0, 79, 24};
        ::WriteConsoleOutputW(buffer, screen.data(), COORD{80, 25}, COORD{0, 0}, &region);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    platform::windows_host::ConsoleSession session;
    if (!session.active()) {
        std::fprintf(stderr, "console_listing_bench: no console to draw on\n");
        return 1;
    }
    bench::MemoryHost host;
    platform::windows_host::ConsoleScreen screen{host.display, session.screenBuffer()};
    platform::Platform onConsole = testing_support::withDevice(host.platform, screen);
    console::Console console{onConsole};
    const arrangement::Variables variables = benchVariables();
    const std::vector<std::vector<CHAR_INFO>> screens = screensOf(variables, host.clock);

    std::vector<double> listingTimes;
    std::vector<double> baselineTimes;
    for (int round = 0; round < kRounds; ++round) {
        listingTimes.push_back(bench::secondsOf([&] {
            console::RandomSource random;  // the start state every round: every round lists the same lines
            arrangement::ArrangementGenerator generator{variables, random, console::SeedClock{host.clock}};
            arrangement::runScreenLines(generator, console);
            screen.present();
        }));
        baselineTimes.push_back(bench::secondsOf([&] { writeScreens(session.screenBuffer(), screens); }));
    }
    const double listing = bench::median(listingTimes);
    const double baseline = bench::median(baselineTimes);
    const double ratio = listing / baseline;
    std::FILE* results = std::fopen(argv[1], "w");
    if (results == nullptr) return 1;
    std::fprintf(results,
                 "console listing: 32768 lines, medians of %d alternated runs: the listing %.1f ms, %zu "
                 "WriteConsoleOutputW calls of a whole screen %.1f ms\n",
                 kRounds, listing * 1e3, screens.size(), baseline * 1e3);
    std::fprintf(results, "ratio %.2f (target <= %.2f): %s\n", ratio, kTarget, ratio <= kTarget ? "within" : "OVER");
    std::fclose(results);
    return 0;
}
