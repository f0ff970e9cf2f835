#include "platform/linux/linux_platform.h"

#include "platform/linux/linux_clock.h"
#include "platform/linux/linux_drive_c.h"
#include "platform/linux/linux_printer_port.h"
#include "platform/linux/linux_standard_streams.h"

namespace platform::linux_host {

namespace {

// The view when there is no terminal: the display memory alone.
class NoTerminal final : public Terminal {
public:
    void present() override {}
    void bell() override {}
};

// The keyboard when there is no terminal: no key ever comes.
class NoKeyboard final : public Keyboard {
public:
    bool keyWaiting() override { return false; }
    Key takeKey() override { return Key::ctrlBreak(); }
    void discardTypeAhead() override {}
};

}  // namespace

struct LinuxPlatform::Parts {
    DisplayMemory display{80, 25};
    NoTerminal terminal;
    NoKeyboard keyboard;
    LinuxStandardStreams streams;
    LinuxClock clock;
    LinuxDriveC driveC{DriveCDirectory::fromEnvironment()};
    LinuxPrinterPort printer{LinuxPrinterPort::fromEnvironment()};
    CurrentDos dos;
};

LinuxPlatform::LinuxPlatform() : parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    platform_ = std::make_unique<Platform>(
        Platform{p.display, p.terminal, p.keyboard, p.streams, p.clock, p.driveC, p.printer, p.dos});
}

LinuxPlatform::~LinuxPlatform() = default;

}  // namespace platform::linux_host
