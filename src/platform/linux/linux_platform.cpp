#include "platform/linux/linux_platform.h"

#include <optional>

#include "platform/linux/linux_clock.h"
#include "platform/linux/linux_drive_c.h"
#include "platform/linux/linux_printer_port.h"
#include "platform/linux/linux_standard_streams.h"
#include "platform/linux/terminal_keyboard.h"
#include "platform/linux/terminal_renderer.h"
#include "platform/linux/terminal_session.h"
#include "platform/null_devices.h"

namespace platform::linux_host {

struct LinuxPlatform::Parts {
    TerminalSession session;
    DisplayMemory display{session.width(), session.height()};
    std::optional<TerminalRenderer> renderer;  // when the program draws on a terminal
    NoTerminal noTerminal;
    std::optional<TerminalKeyboard> terminalKeyboard;  // likewise
    NoKeyboard noKeyboard;
    LinuxStandardStreams streams;
    LinuxClock clock;
    LinuxDriveC driveC{DriveCDirectory::fromEnvironment()};
    LinuxPrinterPort printer{LinuxPrinterPort::fromEnvironment()};
    CurrentDos dos;
};

LinuxPlatform::LinuxPlatform() : parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    startProblem_ = p.session.startProblem();
    p.streams.setUtf8Text(p.session.profile().utf8);
    if (p.session.active()) {
        TerminalSession& session = p.session;
        TerminalCapabilities capabilities = session.profile().capabilities();
        // The terminal's wrap after its last column leads to the screen's next
        // row only where the terminal is as wide as the screen.
        capabilities.wrapsAfterLastColumn =
            capabilities.wrapsAfterLastColumn && session.terminalColumns() == session.width();
        p.renderer.emplace(p.display, capabilities, [&session](std::string_view bytes) { session.write(bytes); });
        p.renderer->setRedrawCheck([&session] { return session.takeRedrawRequest(); });
        p.display.setObserver(&*p.renderer);
        p.terminalKeyboard.emplace(session.ttyFd(), *p.renderer, session.profile().keyDecoder());
        p.terminalKeyboard->setRedrawWake(session.wakeFd());
        p.terminalKeyboard->takeLineFeedsAsEnter(session.typedAheadWithEnterAsLineFeed());
        p.terminalKeyboard->takeBytesReadAhead(session.bytesReadAhead());
        p.streams.setBeforeWait([&p] { p.renderer->present(); });
        TerminalKeyboard& keys = *p.terminalKeyboard;
        p.printer.watchForBreak(BreakWatch{keys.breakWakes(), [&keys] { return keys.breakTyped(); }});
        p.streams.holdErrorsUntilReleased();
    }
    Terminal& terminal = p.renderer ? static_cast<Terminal&>(*p.renderer) : p.noTerminal;
    Keyboard& keyboard = p.terminalKeyboard ? static_cast<Keyboard&>(*p.terminalKeyboard) : p.noKeyboard;
    platform_ = std::make_unique<Platform>(
        Platform{p.display, terminal, keyboard, p.streams, p.clock, p.driveC, p.printer, p.dos});
}

LinuxPlatform::~LinuxPlatform() {
    // The last screen stays; the terminal gets back its own modes and the cursor.
    if (parts_->renderer) {
        parts_->renderer->finish();
        parts_->display.setObserver(nullptr);
    }
    parts_->session.end();
    parts_->streams.flushOutput();
    // Only now, with the terminal the shell's again, is a print command waited for.
    for (const std::string& line : parts_->printer.finish()) parts_->streams.writeError(line);
    parts_->streams.releaseErrors();
}

}  // namespace platform::linux_host
