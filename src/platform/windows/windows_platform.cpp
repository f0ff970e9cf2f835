#include "platform/windows/windows_platform.h"

#include <mutex>

#include "platform/null_devices.h"
#include "platform/windows/devices/windows_clock.h"
#include "platform/windows/devices/windows_drive_c.h"
#include "platform/windows/devices/windows_printer_port.h"
#include "platform/windows/keys/console_keyboard.h"
#include "platform/windows/process/control_events.h"
#include "platform/windows/process/windows_standard_streams.h"
#include "platform/windows/screen/console_screen.h"
#include "platform/windows/screen/console_session.h"

namespace platform::windows_host {

namespace {

// The view on the console: the screen, and before every wait for a key what
// was written to a redirected standard output sent too, so that a log of the
// session shows each prompt before its answer is typed.
class ShownBeforeEveryWait final : public Terminal {
public:
    ShownBeforeEveryWait(ConsoleScreen& screen, StandardStreams& streams) : screen_(screen), streams_(streams) {}
    void present() override {
        screen_.present();
        streams_.flushOutput();
    }
    void bell() override { screen_.bell(); }

private:
    ConsoleScreen& screen_;
    StandardStreams& streams_;
};

}  // namespace

struct WindowsPlatform::Devices {
    ControlEvents controlEvents;
    ConsoleSession session;
    DisplayMemory display{session.width(), session.height()};
    std::optional<ConsoleScreen> screen;       // when the program draws on the console
    std::optional<ShownBeforeEveryWait> view;  // likewise
    NoTerminal noTerminal;
    std::optional<ConsoleKeyboard> consoleKeyboard;  // likewise
    NoKeyboard noKeyboard;
    WindowsStandardStreams streams;
    WindowsClock clock;
    WindowsDriveC driveC{DriveCFolder::fromEnvironment()};
    WindowsPrinterPort printer{WindowsPrinterPort::fromEnvironment()};
    CurrentDos dos;
};

WindowsPlatform::WindowsPlatform() : devices_(std::make_unique<Devices>()) {
    Devices& p = *devices_;
    startProblem_ = p.session.startProblem();
    if (p.session.active()) {
        p.screen.emplace(p.display, p.session.screenBuffer());
        p.view.emplace(*p.screen, p.streams);
        p.consoleKeyboard.emplace(p.session.input(), *p.view, p.controlEvents);
        p.streams.setBeforeWait([&p] { p.screen->present(); });
        p.controlEvents.setKeyboardTakesBreak(true);
    }
    // The break ends a wait for the printer (with no keyboard it ends the program at once).
    p.printer.watchForBreak(p.controlEvents);
    // Closing the window, or the break with no keyboard to take it: the
    // console put back and what waits for standard output written out.
    p.controlEvents.setEnding([&p] {
        p.session.putBack();
        p.streams.writeOutFromHandler();
    });
    Terminal& terminal = p.view ? static_cast<Terminal&>(*p.view) : p.noTerminal;
    Keyboard& keyboard = p.consoleKeyboard ? static_cast<Keyboard&>(*p.consoleKeyboard) : p.noKeyboard;
    platform_ = std::make_unique<Platform>(
        Platform{p.display, terminal, keyboard, p.streams, p.clock, p.driveC, p.printer, p.dos});
}

WindowsPlatform::~WindowsPlatform() {
    Devices& p = *devices_;
    p.controlEvents.setEnding(nullptr);
    {
        const std::lock_guard<std::mutex> held(consoleLock());
        p.session.putBack();
    }
    try {
        p.streams.flushOutput();
    } catch (const StandardOutputFailed& failed) {
        // The program's top flushes at every ending; this is for one that did not.
        p.streams.writeError(failed.line);
    }
    for (const std::string& line : p.printer.finish()) p.streams.writeError(line);
}

}  // namespace platform::windows_host
