// The results file at its largest, the count 32767 (32,767 lines and the
// separator, each opened, locked, written and closed on its own), on the
// Windows drive C in a temporary folder, against a plain loop that appends
// the same lines with the calls a line cannot do without: CreateFileW,
// LockFileEx, GetFileSizeEx, a ReadFile of the last 128 bytes, the WriteFile
// at the append point, UnlockFileEx and CloseHandle. The two run in turn;
// prints the median time of each over the rounds, and their ratio.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "arrangement/arrangement_generator.h"
#include "arrangement/results_file.h"
#include "console/channels.h"
#include "console/console.h"
#include "console/seed_clock.h"
#include "memory_host.h"
#include "platform/windows/devices/windows_drive_c.h"
#include "results_file_lines.h"
#include "support/swapped_device.h"
#include "timed_runs.h"

namespace {

constexpr int kRounds = 7;
constexpr double kTarget = 1.2;

// One line appended the shortest way, at the first end-of-file mark of the
// last 128 bytes or at the end.
void appendLineDirectly(const std::wstring& path, const std::string& line) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    OVERLAPPED whole{};
    ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole);
    LARGE_INTEGER size{};
    ::GetFileSizeEx(file, &size);
    const LONGLONG start = std::max<LONGLONG>(0, size.QuadPart - 128);
    char tail[128];
    DWORD got = 0;
    OVERLAPPED from{};
    from.Offset = static_cast<DWORD>(start);
    from.OffsetHigh = static_cast<DWORD>(start >> 32);
    if (size.QuadPart > 0) ::ReadFile(file, tail, static_cast<DWORD>(size.QuadPart - start), &got, &from);
    const void* mark = got > 0 ? std::memchr(tail, 0x1A, got) : nullptr;
    const LONGLONG position = mark ? start + (static_cast<const char*>(mark) - tail) : size.QuadPart;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD written = 0;
    ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, &at);
    OVERLAPPED unlock{};
    ::UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &unlock);
    ::CloseHandle(file);
}

std::string contents(const std::wstring& path) {
    std::string bytes;
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    char block[1 << 16];
    DWORD got = 0;
    while (file != INVALID_HANDLE_VALUE && ::ReadFile(file, block, sizeof block, &got, nullptr) && got > 0)
        bytes.append(block, got);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    return bytes;
}

}  // namespace

int main() {
    wchar_t temporary[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temporary);
    const std::wstring folder =
        std::wstring(temporary) + L"quendrilvasteum-bench-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring results = folder + L"\\results.txt";
    const std::wstring baselineFile = folder + L"\\baseline.txt";

    bench::MemoryHost host;
    platform::windows_host::WindowsDriveC drive{{folder, false}};
    platform::Platform onDisk = testing_support::withDevice(host.platform, drive);
    const arrangement::Variables variables = bench::resultsFileVariables();
    const std::vector<std::string> lines = bench::drawnLines(variables, host.clock);
    console::Console console{onDisk};
    console::Channels channels{onDisk};

    std::vector<double> programTimes;
    std::vector<double> baselineTimes;
    for (int round = 0; round < kRounds; ++round) {
        programTimes.push_back(bench::secondsOf(
            [&] { ::DeleteFileW(results.c_str()); },
            [&] {
                // The start state every round: every round appends the same lines.
                console::RandomSource random;
                arrangement::ArrangementGenerator generator{variables, random, console::SeedClock{host.clock}};
                arrangement::runResultsFile(generator, console, channels);
            }));
        baselineTimes.push_back(bench::secondsOf([&] { ::DeleteFileW(baselineFile.c_str()); },
                                                 [&] {
                                                     for (const std::string& line : lines)
                                                         appendLineDirectly(baselineFile, line);
                                                 }));
    }
    const bool same = contents(results) == contents(baselineFile);
    ::DeleteFileW(results.c_str());
    ::DeleteFileW(baselineFile.c_str());
    ::RemoveDirectoryW(folder.c_str());

    const double program = bench::median(programTimes);
    const double baseline = bench::median(baselineTimes);
    const double ratio = program / baseline;
    const double perLine = 1e6 / static_cast<double>(lines.size());
    std::printf(
        "Windows results file: %zu lines, medians of %d alternated runs: the program %.1f ms (%.2f us a line), the "
        "baseline %.1f ms (%.2f us a line)\n",
        lines.size(), kRounds, program * 1e3, program * perLine, baseline * 1e3, baseline * perLine);
    std::printf("files match: %s\n", same ? "yes" : "NO");
    std::printf("ratio %.2f (target <= %.2f): %s\n", ratio, kTarget, ratio <= kTarget ? "within" : "OVER");
    return 0;
}
