// The console and the terminal renderer under load, for bench/console_render.py.
//
//   console_render_bench bytes LINES
//       LINES lines of 40 characters in two colours each, through the console
//       and the renderer into a byte counter; prints the renderer's bytes and
//       the bytes of the same text and colour changes written plainly.
//   console_render_bench render LINES
//       the same into a byte counter; prints the seconds taken.
//   console_render_bench emit LINES FILE
//       the renderer's bytes for LINES such lines, into FILE.
//   console_render_bench pty-console LINES
//       LINES such lines through the console into a pseudo-terminal whose
//       other side a reader drains; prints the seconds taken.
//   console_render_bench pty-command COMMAND [ARGUMENT...]
//       the same pseudo-terminal, with COMMAND writing into it; prints the seconds.
//   console_render_bench pty-alternated ROUNDS LINES FILE
//       in turn, ROUNDS times over: pty-console LINES and cat of FILE into such
//       a terminal, each run after the same untimed render LINES; prints the
//       best seconds of each.
//
// The renderer works as for a UTF-8 terminal with 16 colours and back colour
// erase (xterm); "bytes" also gives the figure without back colour erase.

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "drained_terminal.h"
#include "memory_host.h"
#include "platform/linux/process/descriptor_writes.h"
#include "platform/linux/screen/terminal_renderer.h"
#include "platform/platform.h"

namespace {

using platform::linux_host::TerminalCapabilities;
using platform::linux_host::TerminalRenderer;

constexpr TerminalCapabilities kXterm{true, false, true};
constexpr int kHalf = 20;  // each line is two halves of 20 characters, in two colours

// The colours of the two halves of line n, never the same twice in a row.
int firstColor(int n) { return n % 15 + 1; }
int secondColor(int n) { return (n + 7) % 15 + 1; }

std::string halfText(int n, int half) {
    std::string text = std::string(half == 0 ? "line " : "part ") + std::to_string(n);
    text.resize(kHalf, half == 0 ? '-' : '.');
    return text;
}

// The two halves of every line, made before any timing starts (as cat's input is).
std::vector<std::array<std::string, 2>> lineTexts(int lines) {
    std::vector<std::array<std::string, 2>> texts;
    for (int n = 0; n < lines; ++n) texts.push_back({halfText(n, 0), halfText(n, 1)});
    return texts;
}

// Writes the lines through a console on an 80 x 25 screen whose view is the
// renderer, and presents the screen at the end.
void writeLines(const std::vector<std::array<std::string, 2>>& texts, TerminalCapabilities capabilities,
                const std::function<void(std::string_view)>& sink) {
    platform::DisplayMemory display(80, 25);
    TerminalRenderer renderer(display, capabilities, sink);
    display.setObserver(&renderer);
    bench::NoKeyboard keyboard;
    bench::ConsoleStreams streams;
    bench::StoppedClock clock;
    bench::NoDriveC driveC;
    bench::NoPrinterPort printer;
    platform::CurrentDos dos;
    platform::Platform machine{display, renderer, keyboard, streams, clock, driveC, printer, dos};
    console::Console console(machine);
    console.clearScreen();
    renderer.present();
    for (int n = 0; n < static_cast<int>(texts.size()); ++n) {
        console.setForeground(firstColor(n));
        console.writeText(texts[n][0]);
        console.setForeground(secondColor(n));
        console.writeLine(texts[n][1]);
    }
    renderer.present();
    display.setObserver(nullptr);
}

// The same lines written plainly: a colour code at each change, the text, CR LF.
std::size_t plainBytes(int lines) {
    static constexpr int kCode[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    std::string plain;
    for (int n = 0; n < lines; ++n) {
        plain += "\x1b[" + std::to_string(kCode[firstColor(n)]) + "m" + halfText(n, 0);
        plain += "\x1b[" + std::to_string(kCode[secondColor(n)]) + "m" + halfText(n, 1) + "\r\n";
    }
    return plain.size();
}

int usage() {
    std::cerr << "usage: console_render_bench bytes LINES | render LINES | emit LINES FILE | pty-console LINES |"
                 " pty-command COMMAND [ARGUMENT...] | pty-alternated ROUNDS LINES FILE\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    if (mode == "bytes") {
        const int lines = std::atoi(argv[2]);
        std::size_t withErase = 0;
        std::size_t withoutErase = 0;
        writeLines(lineTexts(lines), kXterm, [&](std::string_view bytes) { withErase += bytes.size(); });
        writeLines(lineTexts(lines), TerminalCapabilities{true, false, false},
                   [&](std::string_view bytes) { withoutErase += bytes.size(); });
        std::cout << withErase << " " << plainBytes(lines) << " " << withoutErase << "\n";
        return 0;
    }
    if (mode == "render") {
        std::size_t bytes = 0;
        const auto texts = lineTexts(std::atoi(argv[2]));
        const auto start = std::chrono::steady_clock::now();
        writeLines(texts, kXterm, [&](std::string_view out) { bytes += out.size(); });
        std::cout << bench::secondsSince(start) << "\n";
        return bytes > 0 ? 0 : 1;
    }
    if (mode == "emit" && argc == 4) {
        std::ofstream file(argv[3], std::ios::binary);
        writeLines(lineTexts(std::atoi(argv[2])), kXterm,
                   [&](std::string_view bytes) { file.write(bytes.data(), bytes.size()); });
        return file ? 0 : 1;
    }
    auto consoleInTerminal = [](const std::vector<std::array<std::string, 2>>& texts) {
        return bench::secondsInTerminal([&texts](int slave) {
            writeLines(texts, kXterm,
                       [slave](std::string_view bytes) { platform::linux_host::writeAll(slave, bytes); });
        });
    };
    if (mode == "pty-console") {
        std::cout << consoleInTerminal(lineTexts(std::atoi(argv[2]))) << "\n";
        return 0;
    }
    if (mode == "pty-alternated" && argc == 5) {
        const auto texts = lineTexts(std::atoi(argv[3]));
        std::string cat = "cat";
        char* command[] = {cat.data(), argv[4], nullptr};
        const std::vector<double> best = bench::bestOfAlternated(
            std::atoi(argv[2]), [&texts] { writeLines(texts, kXterm, [](std::string_view) {}); },
            {[&] { return consoleInTerminal(texts); },
             [&command] { return bench::secondsOfCommandInTerminal(command); }});
        std::cout << best[0] << " " << best[1] << "\n";
        return best[1] >= 0 ? 0 : 1;
    }
    if (mode == "pty-command") {
        const double seconds = bench::secondsOfCommandInTerminal(argv + 2);
        std::cout << seconds << "\n";
        return seconds >= 0 ? 0 : 1;
    }
    return usage();
}
