// The results file at its largest, the count 32767 (32,767 lines and the
// separator, each opened, locked, written and closed on its own), on drive C
// in a temporary directory, against a plain loop that appends the same lines
// with the same system calls per line (bench/append_baseline.h). Then the
// cost of a line on a results file of 1 GB (sparse) against that on an empty
// one. Prints the best time of each over a few rounds, and the ratios.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "append_baseline.h"
#include "arrangement/arrangement_generator.h"
#include "arrangement/results_file.h"
#include "console/channels.h"
#include "console/console.h"
#include "memory_host.h"
#include "platform/linux/linux_drive_c.h"

namespace {

constexpr int kRounds = 5;
constexpr double kTarget = 1.5;
constexpr double kBigFileTarget = 1.1;
constexpr off_t kBigFileSize = off_t{1} << 30;

dialogue::Variables benchVariables() {
    dialogue::Variables variables;
    variables.minimumLines = 32757;  // the first value from the start state adds 10
    for (int number = 1; number <= 10; ++number)
        variables.phrases[number - 1] = "phrase " + std::string(static_cast<std::size_t>(number), 'a' + number);
    return variables;
}

// The lines a run appends: its phrases and the separator, each with CR LF.
std::vector<std::string> drawnLines(const dialogue::Variables& variables, platform::Clock& clock) {
    console::RandomSource random;
    arrangement::ArrangementGenerator generator{variables, random, console::SeedClock{clock}};
    generator.beginRun();
    const int count = generator.drawLineCount();
    std::vector<std::string> lines;
    for (int line = 1; line <= count; ++line) lines.push_back(generator.drawPhrase() + "\r\n");
    lines.push_back(std::string(arrangement::separatorLine) + "\r\n");
    return lines;
}

template <typename Prepare, typename Run>
double bestSeconds(Prepare prepare, Run run) {
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

std::string contents(const std::string& path) {
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char block[1 << 16];
        for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, got);
        std::fclose(file);
    }
    return bytes;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/quendrilvasteum-bench-XXXXXX";
    const std::string directory = ::mkdtemp(pattern);
    const std::string results = directory + "/results.txt";
    const std::string baselineFile = directory + "/baseline.txt";

    bench::MemoryHost host;
    platform::linux_host::LinuxDriveC drive{{directory, false}};
    platform::Platform onDisk{host.display, host.terminal, host.keyboard, host.streams,
                              host.clock,   drive,         host.printer,  host.dos};
    const dialogue::Variables variables = benchVariables();
    const std::vector<std::string> lines = drawnLines(variables, host.clock);
    console::Console console{onDisk};
    console::Channels channels{onDisk};
    const auto runProgram = [&] {
        console::RandomSource random;  // the start state every round: every round appends the same lines
        arrangement::ArrangementGenerator generator{variables, random, console::SeedClock{host.clock}};
        arrangement::runResultsFile(generator, console, channels);
    };
    const auto emptyFile = [&] { std::filesystem::remove(results); };

    const double program = bestSeconds(emptyFile, runProgram);
    const double baseline = bestSeconds([&] { std::filesystem::remove(baselineFile); },
                                        [&] {
                                            for (const std::string& line : lines)
                                                bench::appendLineDirectly(baselineFile, line);
                                        });
    const bool same = contents(results) == contents(baselineFile);

    // A results file of 1 GB, sparse: the same run appended at its end.
    const auto bigFile = [&] {
        if (std::FILE* made = std::fopen(results.c_str(), "wb")) std::fclose(made);
        if (::truncate(results.c_str(), kBigFileSize) != 0) std::perror("truncate");
    };
    const double onBigFile = bestSeconds(bigFile, runProgram);
    const bool grew = std::filesystem::file_size(results) > static_cast<std::uintmax_t>(kBigFileSize);
    std::filesystem::remove_all(directory);

    const double ratio = program / baseline;
    const double bigRatio = onBigFile / program;
    const double perLine = 1e6 / static_cast<double>(lines.size());
    std::printf("results file: %zu lines, the program %.1f ms (%.2f us a line), the baseline %.1f ms (%.2f us a line)\n",
                lines.size(), program * 1e3, program * perLine, baseline * 1e3, baseline * perLine);
    std::printf("files match: %s\n", same ? "yes" : "NO");
    std::printf("ratio %.2f (target <= %.2f): %s\n", ratio, kTarget, ratio <= kTarget ? "within" : "OVER");
    std::printf("on a 1 GB file: %.1f ms (%.2f us a line), appended at its end: %s\n", onBigFile * 1e3,
                onBigFile * perLine, grew ? "yes" : "NO");
    std::printf("1 GB / empty ratio %.2f (target <= %.2f): %s\n", bigRatio, kBigFileTarget,
                bigRatio <= kBigFileTarget ? "within" : "OVER");
    return 0;
}
