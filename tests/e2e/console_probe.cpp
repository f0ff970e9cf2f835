// A program made of the console's operations alone, run on the real terminal
// by the terminal test while the keyboard is out of the picture: it writes
// texts in several colours and glyphs, scrolls past row 24 with row 25 kept,
// and ends as CONSOLE_PROBE_ENDING says: "normal" (the default), "error" (a
// run-time error) or "wait" (it keeps presenting until it is killed).
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "console/run_time_error.h"
#include "console/start_program.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/process/signal_policy.h"
#include "platform/linux/process/standard_descriptors.h"

namespace {

// The last row (25 on a standard screen) holds a text of its own, from column
// 50 of 80 (10 of 40), before the rows above it scroll.
void markLastRow(console::Console& console, std::string_view text) {
    console.setForeground(12);
    const int column = console.width() - 30;
    for (std::size_t i = 0; i < text.size(); ++i)
        console.putCell(console.height(), column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]));
}

void drawScreen(console::Console& console) {
    console.clearScreen();
    markLastRow(console, "row 25 is kept");
    for (int line = 1; line <= 26; ++line) {
        console.setForeground((line - 1) % 15 + 1);
        console.writeLine(std::string(line < 10 ? "line 0" : "line ") + std::to_string(line));
    }
    const struct {
        console::TextColor color;
        const char* text;
    } colored[] = {{1, "blue "}, {4, "red "}, {6, "brown "}, {14, "yellow "}, {8, "grey "}, {15, "bright"}};
    for (const auto& part : colored) {
        console.setForeground(part.color);
        console.writeText(part.text);
    }
    console.lineEnd();
    console.setForeground(7);
    console.writeLine(std::string("glyphs:\x01\x02\x03\x07\x0a\x0d\x1b\x7f\xb0\xdb\xe9") + '\0' + "end");
    console.writeLine("end of output");
}

}  // namespace

int main() {
    const char* chosen = std::getenv("CONSOLE_PROBE_ENDING");
    const std::string ending = chosen != nullptr ? chosen : "normal";
    // The process set up as the program's entry sets it up.
    platform::linux_host::makeStandardDescriptorsSafe();
    platform::linux_host::setSignalPolicy();
    platform::linux_host::LinuxPlatform host;
    if (host.startProblem()) {
        std::cerr << "console_probe: " << *host.startProblem() << "\n";
        return 1;
    }
    return console::startProgram(host.platform(), [&ending](console::Services& services) {
        drawScreen(services.console);
        if (ending == "error") console::raiseRunTimeError(console::errors::DeviceTimeout);
        if (ending == "wait") {
            services.console.writeText("waiting");
            for (;;) {
                services.console.present();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    });
}
