// The Windows machine behind the program: the console as screen and
// keyboard (when standard input or output is the console), the standard
// streams, the clock, drive C and the printer, and the console control
// handler for the break and the hang-up.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace platform::windows_host {

class WindowsPlatform {
public:
    WindowsPlatform();
    ~WindowsPlatform();
    WindowsPlatform(const WindowsPlatform&) = delete;
    WindowsPlatform& operator=(const WindowsPlatform&) = delete;

    // Why the program cannot start on this machine (a console window too narrow), or nothing.
    const std::optional<std::string>& startProblem() const { return startProblem_; }

    Platform& platform() { return *platform_; }

private:
    struct Devices;
    std::unique_ptr<Devices> devices_;
    std::unique_ptr<Platform> platform_;
    std::optional<std::string> startProblem_;
};

}  // namespace platform::windows_host
