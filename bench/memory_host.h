// A machine without devices for the benchmarks: the display memory and
// stand-ins that never wait, read a fixed clock and send nothing anywhere.
#pragma once

#include "platform/console_streams.h"
#include "platform/null_devices.h"
#include "platform/platform.h"

namespace bench {

using platform::ConsoleStreams;
using platform::NoKeyboard;

// Time stands still, so a generator seeded from this clock with a fresh random source repeats its
// draws; the benchmarks rely on that when they compare a listing with lines drawn separately.
class StoppedClock final : public platform::Clock {
public:
    platform::TimeOfDay timeOfDay() override { return now; }
    // Reads as 13:45:30.25. Another time may change the drawn count, which the benchmarks expect
    // to be 32757 + 10 = 32767.
    platform::TimeOfDay now{13, 45, 30, 25};
};

// No drive C and no printer: every call fails as for a missing device.
class NoDriveC final : public platform::DriveC {
public:
    platform::DosStatus testDrive(char) override { return missing(); }
    platform::DosResult<platform::FileHandle> open(std::string_view, platform::FileAccess) override {
        // The 0 only fills the handle's place; the failed status is what counts.
        return {missing(), 0};
    }
    platform::DosResult<platform::FileHandle> create(std::string_view) override { return {missing(), 0}; }
    platform::DosResult<std::uint64_t> seek(platform::FileHandle, platform::SeekOrigin, std::int64_t) override {
        return {missing(), 0};
    }
    platform::DosResult<std::size_t> read(platform::FileHandle, std::span<char>) override { return {missing(), 0}; }
    platform::DosResult<std::size_t> write(platform::FileHandle, std::string_view) override { return {missing(), 0}; }
    platform::DosStatus close(platform::FileHandle) override { return missing(); }

private:
    static platform::DosStatus missing() { return platform::DosStatus::failed(platform::dos_errors::InvalidDrive); }
};

class NoPrinterPort final : public platform::PrinterPort {
public:
    platform::DosStatus open() override { return platform::DosStatus::failed(platform::dos_errors::FileNotFound); }
    // No open ever succeeds here, so a write is answered as one on an invalid handle.
    platform::DosStatus write(std::string_view) override {
        return platform::DosStatus::failed(platform::dos_errors::InvalidHandle);
    }
    std::optional<std::string> close() override { return std::nullopt; }
};

struct MemoryHost {
    // Same size as the pseudo-terminal in drained_terminal.h, which takes what a renderer sends
    // for this screen.
    platform::DisplayMemory display{80, 25};
    platform::NoTerminal terminal;
    NoKeyboard keyboard;
    ConsoleStreams streams;
    StoppedClock clock;
    NoDriveC driveC;
    NoPrinterPort printer;
    platform::CurrentDos dos;
    // Declared last because members are initialised in order and this one is built from those
    // above. It refers to them, so the host must outlive every console using it.
    platform::Platform platform{display, terminal, keyboard, streams, clock, driveC, printer, dos};
};

}  // namespace bench
