// The one-phrase-per-line listing at its largest, the count 32767 (32,768
// lines, nearly all of them scrolling the screen), for bench/screen_lines.sh.
//
//   screen_lines_bench
//       the listing into the in-memory display against a plain loop that
//       stores the same coloured texts into the display memory and scrolls it
//       the same way; prints the best time of each over a few rounds, and
//       their ratio.
//   screen_lines_bench pty-alternated ROUNDS SENT TEXT
//       in turn, ROUNDS times over: the listing through the console and the
//       terminal renderer into a pseudo-terminal that a reader drains, cat of
//       the file SENT and cat of the file TEXT into such a terminal, each run
//       after the same untimed listing into a byte counter; prints the best
//       seconds of each.
//   screen_lines_bench pty-listing
//       the listing into such a terminal once; prints the seconds taken.
//   screen_lines_bench counted ROUNDS
//       the listing through the console and the renderer into a byte
//       counter; prints the best seconds of ROUNDS runs (the computing alone).
//   screen_lines_bench emit FILE
//       the bytes the listing sends the terminal into FILE (what the
//       baseline writes into the same terminal).
//   screen_lines_bench bytes
//       the bytes the listing sends the terminal under the terminal types
//       screen, screen-256color, tmux-256color and xterm-256color (as their
//       profiles describe them) against the least bytes that show the lines:
//       each phrase and CR LF, and a 5-byte colour change where the colour
//       changes; prints the ratios.
//   screen_lines_bench text FILE
//       the text the listing puts on the screen, one phrase and CR LF per
//       line, into FILE (the same lines without colours or scrolls).
//   screen_lines_bench pty-command COMMAND [ARGUMENT...]
//       COMMAND writing into such a pseudo-terminal; prints the seconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "arrangement/arrangement_generator.h"
#include "arrangement/screen_listings.h"
#include "console/console.h"
#include "console/seed_clock.h"
#include "drained_terminal.h"
#include "memory_host.h"
#include "platform/linux/process/descriptor_writes.h"
#include "platform/linux/screen/terminal_renderer.h"
#include "platform/linux/terminal/terminal_profile.h"
#include "support/swapped_device.h"

namespace {

constexpr int kRounds = 7;
constexpr double kTarget = 2.0;
constexpr double kBytesTarget = 1.05;

// xterm's: UTF-8, 16 colours, back colour erase, the wrap on the next character.
constexpr platform::linux_host::TerminalCapabilities kXterm{true, false, true, true};
// The terminal types whose bytes are compared with the least: tmux's own
// (screen, screen-256color, tmux-256color) and xterm's.
constexpr const char* kTerminalTypes[] = {"screen", "screen-256color", "tmux-256color", "xterm-256color"};

struct DrawnLine {
    console::TextColor color;
    std::string phrase;
};

// Phrases of a few lengths, up to the 20 characters of a typical entry.
arrangement::Variables benchVariables() {
    arrangement::Variables variables;
    variables.minimumLines = 32757;  // the first value from the start state adds 10 (9.56 rounded)
    for (int number = 1; number <= 10; ++number)
        variables.phrases[number - 1] =
            std::string(static_cast<std::size_t>(2 * number), static_cast<char>('a' + number));
    return variables;
}

// The lines the run draws, from the same start state and clock.
std::vector<DrawnLine> drawnLines(const arrangement::Variables& variables, platform::Clock& clock) {
    console::RandomSource random;
    arrangement::ArrangementGenerator generator{variables, random, console::SeedClock{clock}};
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

// The listing through a console whose screen the renderer shows, its bytes
// going to a sink; the screen is presented at the end.
template <typename Sink>
void listOnTerminal(const arrangement::Variables& variables, Sink sink,
                    platform::linux_host::TerminalCapabilities capabilities = kXterm) {
    bench::MemoryHost host;
    platform::linux_host::TerminalRenderer renderer(host.display, capabilities, sink);
    host.display.setObserver(&renderer);
    platform::Platform machine = testing_support::withDevice(host.platform, renderer);
    console::Console console{machine};
    console::RandomSource random;
    arrangement::ArrangementGenerator generator{variables, random, console::SeedClock{host.clock}};
    arrangement::runScreenLines(generator, console);
    renderer.present();
    host.display.setObserver(nullptr);
}

// Compares the listing with the direct loop in the in-memory display.
int compareInMemory() {
    bench::MemoryHost listingHost;
    bench::MemoryHost directHost;
    const arrangement::Variables variables = benchVariables();
    const std::vector<DrawnLine> lines = drawnLines(variables, listingHost.clock);

    console::Console console{listingHost.platform};
    const double listing = bestSeconds([&] {
        console::RandomSource random;  // the start state every round, so every round draws the same lines
        arrangement::ArrangementGenerator generator{variables, random, console::SeedClock{listingHost.clock}};
        arrangement::runScreenLines(generator, console);
    });
    const double direct = bestSeconds([&] { writeDirectly(directHost.display, lines); });

    const double ratio = listing / direct;
    std::printf("screen lines: %zu lines, the listing %.2f ms, direct to display memory %.2f ms\n", lines.size(),
                listing * 1e3, direct * 1e3);
    std::printf("screens match: %s\n", sameScrollArea(listingHost.display, directHost.display) ? "yes" : "NO");
    std::printf("in memory: ratio %.2f (target <= %.2f): %s\n", ratio, kTarget, ratio <= kTarget ? "within" : "OVER");
    return 0;
}

// The least bytes that show the lines: each phrase and CR LF, and a colour
// change of 5 bytes (CSI, two digits, "m") where the colour changes.
std::size_t leastBytes(const std::vector<DrawnLine>& lines) {
    std::size_t bytes = 0;
    int color = -1;
    for (const DrawnLine& line : lines) {
        bytes += line.phrase.size() + 2;
        if (line.color != color) bytes += 5;
        color = line.color;
    }
    return bytes;
}

// The listing's bytes under each terminal type, as the terminal's profile
// (its terminfo entry) describes it, against the least bytes.
int compareBytes() {
    const arrangement::Variables variables = benchVariables();
    bench::StoppedClock clock;
    const std::size_t least = leastBytes(drawnLines(variables, clock));
    for (const char* type : kTerminalTypes) {
        ::setenv("TERM", type, 1);
        platform::linux_host::TerminalCapabilities capabilities =
            platform::linux_host::readTerminalProfile(platform::kDefaultEraseByte).facts;
        capabilities.utf8 = true;  // the listing is ASCII: the locale changes nothing but the glyph table
        capabilities.trueColor = false;
        std::size_t bytes = 0;
        listOnTerminal(
            variables, [&bytes](std::string_view more) { bytes += more.size(); }, capabilities);
        const double ratio = static_cast<double>(bytes) / static_cast<double>(least);
        std::printf(
            "bytes under TERM=%s, as its terminfo entry says (no terminal asked): %zu, the least %zu: ratio %.2f", type,
            bytes, least, ratio);
        if (capabilities.backColorErase)
            std::printf(" (target <= %.2f): %s\n", kBytesTarget, ratio <= kBytesTarget ? "within" : "OVER");
        else
            std::printf(" (no back colour erase; in tmux, which is asked its name, see tmux_listing)\n");
    }
    return 0;
}

int usage() {
    std::cerr
        << "usage: screen_lines_bench [pty-alternated ROUNDS SENT TEXT | pty-listing | counted ROUNDS | emit FILE |"
           " text FILE | bytes | pty-command COMMAND [ARGUMENT...]]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) return compareInMemory();
    const std::string mode = argv[1];
    const arrangement::Variables variables = benchVariables();
    auto listingInTerminal = [&variables] {
        return bench::secondsInTerminal([&variables](int slave) {
            listOnTerminal(variables,
                           [slave](std::string_view bytes) { platform::linux_host::writeAll(slave, bytes); });
        });
    };
    auto counted = [&variables] {
        std::size_t bytes = 0;
        const auto start = std::chrono::steady_clock::now();
        listOnTerminal(variables, [&bytes](std::string_view more) { bytes += more.size(); });
        return bytes > 0 ? bench::secondsSince(start) : -1.0;
    };
    if (mode == "pty-alternated" && argc == 5) {
        std::string cat = "cat";
        char* sent[] = {cat.data(), argv[3], nullptr};
        char* text[] = {cat.data(), argv[4], nullptr};
        const std::vector<double> best =
            bench::bestOfAlternated(std::atoi(argv[2]), [&counted] { counted(); },
                                    {listingInTerminal, [&sent] { return bench::secondsOfCommandInTerminal(sent); },
                                     [&text] { return bench::secondsOfCommandInTerminal(text); }});
        std::cout << best[0] << " " << best[1] << " " << best[2] << "\n";
        return best[1] >= 0 && best[2] >= 0 ? 0 : 1;
    }
    if (mode == "counted" && argc == 3) {
        const double best = bench::bestOfAlternated(std::atoi(argv[2]), [] {}, {counted})[0];
        std::cout << best << "\n";
        return best >= 0 ? 0 : 1;
    }
    if (mode == "pty-listing" && argc == 2) {
        std::cout << listingInTerminal() << "\n";
        return 0;
    }
    if (mode == "emit" && argc == 3) {
        std::string bytes;
        listOnTerminal(variables, [&bytes](std::string_view more) { bytes.append(more); });
        std::ofstream file(argv[2], std::ios::binary);
        file << bytes;
        return file ? 0 : 1;
    }
    if (mode == "bytes" && argc == 2) return compareBytes();
    if (mode == "text" && argc == 3) {
        bench::StoppedClock clock;
        std::ofstream file(argv[2], std::ios::binary);
        for (const DrawnLine& line : drawnLines(variables, clock)) file << line.phrase << "\r\n";
        return file ? 0 : 1;
    }
    if (mode == "pty-command" && argc >= 3) {
        const double seconds = bench::secondsOfCommandInTerminal(argv + 2);
        std::cout << seconds << "\n";
        return seconds >= 0 ? 0 : 1;
    }
    return usage();
}
