// The native side of bench/page_listing.py: the one-phrase-per-line listing
// of the page benchmark (minimum 32757 at 13:45:30.25, so the count 32767)
// into the in-memory display, from the random source's start state, as a
// fresh start of the program draws it. Runs it once untimed, then once
// timed, and prints the seconds of the timed run.
#include <chrono>
#include <cstdio>
#include <string>

#include "arrangement/arrangement_generator.h"
#include "arrangement/screen_listings.h"
#include "console/console.h"
#include "console/seed_clock.h"
#include "memory_host.h"

namespace {

// The answers the page benchmark types: phrase k is 2k times the letter after
// the k-th of the alphabet ("bb", "cccc", ...).
arrangement::Variables benchVariables() {
    arrangement::Variables variables;
    variables.minimumLines = 32757;
    for (int number = 1; number <= 10; ++number)
        variables.phrases[number - 1] =
            std::string(static_cast<std::size_t>(2 * number), static_cast<char>('a' + number));
    return variables;
}

double listingSeconds(const arrangement::Variables& variables) {
    bench::MemoryHost host;
    console::Console console{host.platform};
    console::RandomSource random;
    arrangement::ArrangementGenerator generator{variables, random, console::SeedClock{host.clock}};
    const auto start = std::chrono::steady_clock::now();
    arrangement::runScreenLines(generator, console);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

}  // namespace

int main() {
    const arrangement::Variables variables = benchVariables();
    listingSeconds(variables);
    std::printf("%.6f\n", listingSeconds(variables));
    return 0;
}
