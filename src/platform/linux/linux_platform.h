// The Linux machine behind the program: the controlling terminal as screen and
// keyboard, the standard streams, the clock, drive C and the printer.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace platform::linux_host {

class LinuxPlatform {
public:
    LinuxPlatform();
    ~LinuxPlatform();
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    // Why the program cannot start on this machine (a terminal too small, a
    // keyboard that cannot be read), or nothing.
    const std::optional<std::string>& startProblem() const { return startProblem_; }

    Platform& platform() { return *platform_; }

    // Ends the machine, once: the terminal gets back its own modes, what waits
    // for standard output goes out, and only then is a print command waited
    // for. True when the printout was lost after all (a print command that
    // failed), a failure the exit status must tell. The destructor ends a
    // machine that was not ended.
    bool end();

private:
    // The devices the platform's interfaces refer to, in the order they are made.
    struct Devices;
    // The view on the terminal: the renderer of the full screen, or a line device's.
    static Terminal& makeRenderer(Devices& p);
    static Terminal& makeLineDeviceView(Devices& p);
    std::unique_ptr<Devices> devices_;
    std::unique_ptr<Platform> platform_;
    std::optional<std::string> startProblem_;
    bool ended_ = false;
};

}  // namespace platform::linux_host
