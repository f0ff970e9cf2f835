// A machine without devices for the benchmarks: the display memory and
// stand-ins that never wait, read a fixed clock and send nothing anywhere.
#pragma once

#include "platform/platform.h"

namespace bench {

class SilentTerminal final : public platform::Terminal {
public:
    void present() override {}
    void bell() override {}
};

class NoKeyboard final : public platform::Keyboard {
public:
    bool keyWaiting() override { return false; }
    platform::Key takeKey() override { return platform::Key::typed('\r'); }
    void discardTypeAhead() override {}
};

class ConsoleStreams final : public platform::StandardStreams {
public:
    bool consoleIn() const override { return true; }
    bool consoleOut() const override { return true; }
    std::optional<std::uint8_t> readInputByte() override { return std::nullopt; }
    void writeOutput(std::string_view) override {}
    void flushOutput() override {}
    void writeError(std::string_view) override {}
};

class StoppedClock final : public platform::Clock {
public:
    platform::TimeOfDay timeOfDay() override { return now; }
    platform::TimeOfDay now{13, 45, 30, 25};
};

struct MemoryHost {
    platform::DisplayMemory display{80, 25};
    SilentTerminal terminal;
    NoKeyboard keyboard;
    ConsoleStreams streams;
    StoppedClock clock;
    platform::DriveC driveC;
    platform::PrinterPort printer;
    platform::CurrentDos dos;
    platform::Platform platform{display, terminal, keyboard, streams, clock, driveC, printer, dos};
};

}  // namespace bench
