#include "platform/linux/linux_platform.h"

#include <optional>

#include "platform/linux/devices/linux_clock.h"
#include "platform/linux/devices/linux_drive_c.h"
#include "platform/linux/devices/linux_printer_port.h"
#include "platform/linux/keys/terminal_keyboard.h"
#include "platform/linux/line/line_device_view.h"
#include "platform/linux/line/output_reader.h"
#include "platform/linux/process/break_signal.h"
#include "platform/linux/process/linux_standard_streams.h"
#include "platform/linux/process/signal_policy.h"
#include "platform/linux/screen/terminal_renderer.h"
#include "platform/linux/terminal/terminal_session.h"
#include "platform/null_devices.h"

namespace platform::linux_host {

namespace {

// The view on a terminal: the renderer, and before every wait for a key what
// was written to a redirected standard output sent too, so that a log or a
// tee of the session shows each prompt before its answer is typed.
class ShownBeforeEveryWait final : public Terminal {
public:
    ShownBeforeEveryWait(TerminalRenderer& renderer, StandardStreams& streams)
        : renderer_(renderer), streams_(streams) {}
    void present() override {
        renderer_.present();
        streams_.flushOutput();
    }
    void bell() override { renderer_.bell(); }

private:
    TerminalRenderer& renderer_;
    StandardStreams& streams_;
};

}  // namespace

struct LinuxPlatform::Devices {
    TerminalSession session;
    DisplayMemory display{session.width(), session.height()};
    std::optional<TerminalRenderer> renderer;  // when the program draws on a terminal
    std::optional<ShownBeforeEveryWait> view;  // likewise
    std::optional<LineDeviceView> lineView;    // in its place on a line device
    NoTerminal noTerminal;
    std::optional<TerminalKeyboard> terminalKeyboard;  // likewise
    NoKeyboard noKeyboard;
    LinuxStandardStreams streams;
    LinuxClock clock;
    LinuxDriveC driveC{DriveCDirectory::fromEnvironment()};
    LinuxPrinterPort printer{LinuxPrinterPort::fromEnvironment()};
    CurrentDos dos;
};

// The full screen: the renderer draws the display memory on the terminal.
Terminal& LinuxPlatform::makeRenderer(Devices& p) {
    TerminalSession& session = p.session;
    TerminalCapabilities capabilities = session.profile().facts;
    // The terminal's wrap after its last column leads to the screen's next
    // row only where the terminal is as wide as the screen.
    capabilities.wrapsAfterLastColumn =
        capabilities.wrapsAfterLastColumn && session.terminalColumns() == session.width();
    p.renderer.emplace(p.display, capabilities, [&session](std::string_view bytes) { session.write(bytes); });
    p.renderer->setRedrawCheck([&session] { return session.takeRedrawRequest(); });
    p.renderer->setRedrawWantedProbe([&session] { return session.redrawRequested(); });
    p.renderer->setWindowSizeQuery([&session] { return session.windowSize(); });
    p.renderer->setCursorLookNotice([&session] { session.noteCursorLookChanged(); });
    p.renderer->setRowsBelowLastLineNotice([&session](int row) { session.noteRowsBelowLastLine(row); });
    p.display.setObserver(&*p.renderer);
    p.view.emplace(*p.renderer, p.streams);
    p.streams.setBeforeWait([&p] { p.renderer->present(); });
    return *p.view;
}

// The line device: the transcript and the answer where the cursor stands.
Terminal& LinuxPlatform::makeLineDeviceView(Devices& p) {
    TerminalSession& session = p.session;
    const TerminalProfile& profile = session.profile();
    const RightMargin margin = profile.facts.wrapsAfterLastColumn     ? RightMargin::WrapsOnNextCharacter
                               : profile.facts.movesOnAfterLastColumn ? RightMargin::MovesOnAtOnce
                                                                      : RightMargin::NotKnownToWrap;
    LineDeviceWiring wiring;
    wiring.write = [&session](std::string_view bytes) { session.write(bytes); };
    wiring.columns = [&session] { return session.windowSize().columns; };
    wiring.flushOutput = [&p] { p.streams.flushOutput(); };
    wiring.waitForReader = waitForReaderOfStandardOutput;
    wiring.takeLineBroken = [&session] {
        // A line device draws nothing again on a resize; the request is only emptied.
        session.takeRedrawRequest();
        return session.takeLineBroken();
    };
    wiring.noteLineBegun = [&session](bool begun) { session.noteLineBegun(begun); };
    // The cursor's shape is set as on the full screen, where the entry could have it drawn.
    if (!profile.cannotMoveCursor) {
        wiring.cursorShape = [&p] { return p.display.cursorShape(); };
        wiring.ownCursorShape = profile.facts.ownCursorStyle();
        wiring.noteCursorLookChanged = [&session] { session.noteCursorLookChanged(); };
    }
    const int columns = session.terminalColumns() > 0 ? session.terminalColumns() : session.width();
    p.lineView.emplace(transcriptShownFor(p.streams.consoleIn(), p.streams.consoleOut()), profile.facts.utf8, columns,
                       margin, std::move(wiring));
    p.streams.setBeforeWait([&p] { p.lineView->present(); });
    return *p.lineView;
}

LinuxPlatform::LinuxPlatform() : devices_(std::make_unique<Devices>()) {
    Devices& p = *devices_;
    startProblem_ = p.session.startProblem();
    p.streams.setUtf8Text(p.session.profile().facts.utf8);
    // Standard input is a terminal, yet none could be taken as the keyboard:
    // no key could ever be read, so the program does not start.
    if (!startProblem_ && p.streams.consoleIn() && !p.session.active())
        startProblem_ = "standard input is a terminal that cannot be read as the keyboard";
    if (p.session.active()) {
        TerminalSession& session = p.session;
        Terminal& view = session.lineDevice() ? makeLineDeviceView(p) : makeRenderer(p);
        p.terminalKeyboard.emplace(session.ttyFd(), view, session.profile().keyDecoder());
        p.terminalKeyboard->setRedrawWake(session.wakeFd());
        p.terminalKeyboard->takeLineFeedsAsEnter(session.typedAheadWithEnterAsLineFeed());
        p.terminalKeyboard->takeBytesReadAhead(session.bytesReadAhead());
        TerminalKeyboard& keys = *p.terminalKeyboard;
        p.printer.watchForBreak(BreakWatch{keys.breakWakes(), [&keys] { return keys.breakTyped(); }});
        p.streams.holdErrorsUntilReleased();
        // Said below the last screen, once the terminal is the shell's again.
        if (const auto& problem = session.profile().entryProblem) p.streams.writeError("quendrilvasteum: " + *problem);
    }
    Terminal& terminal = p.lineView ? static_cast<Terminal&>(*p.lineView)
                         : p.view   ? static_cast<Terminal&>(*p.view)
                                    : p.noTerminal;
    Keyboard& keyboard = p.terminalKeyboard ? static_cast<Keyboard&>(*p.terminalKeyboard) : p.noKeyboard;
    platform_ = std::make_unique<Platform>(
        Platform{p.display, terminal, keyboard, p.streams, p.clock, p.driveC, p.printer, p.dos});
}

namespace {
void flushStandardOutput(LinuxStandardStreams& streams) {
    try {
        streams.flushOutput();
    } catch (const StandardOutputFailed& failed) {
        // The program's top flushes at every ending; this is for one that did not.
        streams.writeError(failed.line);
    }
}
}  // namespace

LinuxPlatform::~LinuxPlatform() { end(); }

bool LinuxPlatform::end() {
    Devices& p = *devices_;
    if (ended_) return p.printer.printoutLost();
    ended_ = true;
    // The last screen stays; the terminal gets back its own modes and the cursor.
    if (p.renderer) {
        p.renderer->finish();
        p.display.setObserver(nullptr);
    }
    if (p.lineView) {
        // What a pipe's reader shows comes before the line end of the finish.
        flushStandardOutput(p.streams);
        p.lineView->finish();
    }
    p.session.end();
    flushStandardOutput(p.streams);
    // Only now, with the terminal the shell's again, is a print command
    // waited for. Ctrl+C there is the shell's interrupt: it ends the wait,
    // and then the program, as it ends any program the shell runs.
    bool interrupted = false;
    if (p.printer.commandToWaitFor()) {
        BreakSignal interrupt;
        const BreakWatch watch{{interrupt.wakeDescriptor()}, [&] { return interrupted = interrupt.take(); }};
        for (const std::string& line : p.printer.finish(watch)) p.streams.writeError(line);
    } else {
        for (const std::string& line : p.printer.finish()) p.streams.writeError(line);
    }
    p.streams.releaseErrors();
    if (interrupted) endByInterrupt();
    return p.printer.printoutLost();
}

}  // namespace platform::linux_host
