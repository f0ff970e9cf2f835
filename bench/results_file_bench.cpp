// The results file at its largest, the count 32767 (32,767 lines and the
// separator, each opened, locked, written and closed on its own), on drive C
// in a temporary directory, against a plain loop that appends the same lines
// with the least system calls a line needs (bench/append_baseline.h), the two
// run in turn. Then the cost of a line on a results file of 1 GB (sparse)
// against that on an empty one, also in turn. Prints the median time of each
// over the rounds, and the ratios with their targets.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "append_baseline.h"
#include "arrangement/arrangement_generator.h"
#include "arrangement/results_file.h"
#include "console/channels.h"
#include "console/console.h"
#include "memory_host.h"
#include "platform/linux/devices/linux_drive_c.h"
#include "results_file_lines.h"
#include "support/swapped_device.h"
#include "timed_runs.h"

namespace {

constexpr int kRounds = 9;
constexpr double kTarget = 1.1;
constexpr double kBigFileTarget = 1.1;
constexpr off_t kBigFileSize = off_t{1} << 30;

// The median times of two runs, taken in turn so that a busy moment of the
// machine falls on both alike.
std::pair<double, double> inTurn(const std::function<void()>& prepareFirst, const std::function<void()>& first,
                                 const std::function<void()>& prepareSecond, const std::function<void()>& second) {
    std::vector<double> firstTimes;
    std::vector<double> secondTimes;
    for (int round = 0; round < kRounds; ++round) {
        firstTimes.push_back(bench::secondsOf(prepareFirst, first));
        secondTimes.push_back(bench::secondsOf(prepareSecond, second));
    }
    return {bench::median(firstTimes), bench::median(secondTimes)};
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
    platform::Platform onDisk = testing_support::withDevice(host.platform, drive);
    const arrangement::Variables variables = bench::resultsFileVariables();
    const std::vector<std::string> lines = bench::drawnLines(variables, host.clock);
    console::Console console{onDisk};
    console::Channels channels{onDisk};
    const auto runProgram = [&] {
        console::RandomSource random;  // the start state every round: every round appends the same lines
        arrangement::ArrangementGenerator generator{variables, random, console::SeedClock{host.clock}};
        arrangement::runResultsFile(generator, console, channels);
    };
    const auto emptyFile = [&] { std::filesystem::remove(results); };

    const auto [program, baseline] = inTurn(
        emptyFile, runProgram, [&] { std::filesystem::remove(baselineFile); },
        [&] {
            for (const std::string& line : lines) bench::appendLineDirectly(baselineFile, line);
        });
    const bool same = contents(results) == contents(baselineFile);

    // A results file of 1 GB, sparse: the same run appended at its end.
    const auto bigFile = [&] {
        if (std::FILE* made = std::fopen(results.c_str(), "wb")) std::fclose(made);
        if (::truncate(results.c_str(), kBigFileSize) != 0) std::perror("truncate");
    };
    const auto [onBigFile, onEmptyFile] = inTurn(bigFile, runProgram, emptyFile, runProgram);
    bigFile();
    runProgram();
    const bool grew = std::filesystem::file_size(results) > static_cast<std::uintmax_t>(kBigFileSize);
    std::filesystem::remove_all(directory);

    const double ratio = program / baseline;
    const double bigRatio = onBigFile / onEmptyFile;
    const double perLine = 1e6 / static_cast<double>(lines.size());
    std::printf(
        "results file: %zu lines, medians of %d alternated runs: the program %.1f ms (%.2f us a line), the baseline "
        "%.1f ms (%.2f us a line)\n",
        lines.size(), kRounds, program * 1e3, program * perLine, baseline * 1e3, baseline * perLine);
    std::printf("files match: %s\n", same ? "yes" : "NO");
    std::printf("ratio %.2f (target <= %.2f): %s\n", ratio, kTarget, ratio <= kTarget ? "within" : "OVER");
    std::printf("on a 1 GB file: %.1f ms (%.2f us a line), appended at its end: %s\n", onBigFile * 1e3,
                onBigFile * perLine, grew ? "yes" : "NO");
    std::printf("1 GB / empty ratio %.2f (target <= %.2f): %s\n", bigRatio, kBigFileTarget,
                bigRatio <= kBigFileTarget ? "within" : "OVER");
    return 0;
}
