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
//
// The renderer works as for a UTF-8 terminal with 16 colours and back colour
// erase (xterm); "bytes" also gives the figure without back colour erase.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "platform/linux/linux_standard_streams.h"
#include "platform/linux/terminal_renderer.h"
#include "platform/platform.h"

namespace {

using platform::linux_host::TerminalCapabilities;
using platform::linux_host::TerminalRenderer;

constexpr TerminalCapabilities kXterm{true, false, true};
constexpr int kHalf = 20;  // each line is two halves of 20 characters, in two colours

class BenchStreams final : public platform::StandardStreams {
public:
    bool consoleIn() const override { return true; }
    bool consoleOut() const override { return true; }
    std::optional<std::uint8_t> readInputByte() override { return std::nullopt; }
    void writeOutput(std::string_view) override {}
    void flushOutput() override {}
    void writeError(std::string_view) override {}
};

class BenchKeyboard final : public platform::Keyboard {
public:
    bool keyWaiting() override { return false; }
    platform::Key takeKey() override { return platform::Key::ctrlBreak(); }
    void discardTypeAhead() override {}
};

class BenchClock final : public platform::Clock {
public:
    platform::TimeOfDay timeOfDay() override { return {}; }
};

class BenchDriveC final : public platform::DriveC {};
class BenchPrinter final : public platform::PrinterPort {};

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
    BenchKeyboard keyboard;
    BenchStreams streams;
    BenchClock clock;
    BenchDriveC driveC;
    BenchPrinter printer;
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

// A pseudo-terminal of 80 x 25 in raw mode, with a reader draining it.
class DrainedTerminal {
public:
    DrainedTerminal() {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
            std::perror("openpty");
            std::exit(1);
        }
        termios settings{};
        ::tcgetattr(slave_, &settings);
        ::cfmakeraw(&settings);
        ::tcsetattr(slave_, TCSANOW, &settings);
        reader_ = std::thread([this] {
            char buffer[65536];
            while (::read(master_, buffer, sizeof buffer) > 0) {
            }
        });
    }
    ~DrainedTerminal() {
        closeSlave();
        reader_.join();
        ::close(master_);
    }
    int slave() const { return slave_; }
    void closeSlave() {
        if (slave_ >= 0) ::close(slave_);
        slave_ = -1;
    }
    // Waits until everything written has been read.
    void drain() {
        closeSlave();
        reader_.join();
        reader_ = std::thread([] {});
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::thread reader_;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int usage() {
    std::cerr << "usage: console_render_bench bytes LINES | render LINES | emit LINES FILE | pty-console LINES |"
                 " pty-command COMMAND [ARGUMENT...]\n";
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
        std::cout << secondsSince(start) << "\n";
        return bytes > 0 ? 0 : 1;
    }
    if (mode == "emit" && argc == 4) {
        std::ofstream file(argv[3], std::ios::binary);
        writeLines(lineTexts(std::atoi(argv[2])), kXterm, [&](std::string_view bytes) { file.write(bytes.data(), bytes.size()); });
        return file ? 0 : 1;
    }
    if (mode == "pty-console") {
        const auto texts = lineTexts(std::atoi(argv[2]));
        DrainedTerminal terminal;
        const int slave = terminal.slave();
        const auto start = std::chrono::steady_clock::now();
        writeLines(texts, kXterm, [slave](std::string_view bytes) { platform::linux_host::writeAll(slave, bytes); });
        terminal.drain();
        std::cout << secondsSince(start) << "\n";
        return 0;
    }
    if (mode == "pty-command") {
        DrainedTerminal terminal;
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(terminal.slave(), STDOUT_FILENO);
            ::execvp(argv[2], argv + 2);
            std::_Exit(127);
        }
        terminal.closeSlave();
        int status = 0;
        ::waitpid(child, &status, 0);
        terminal.drain();
        std::cout << secondsSince(start) << "\n";
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
    }
    return usage();
}
