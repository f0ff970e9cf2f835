// The browser behind the program: the page's screen and keyboard, its clock,
// drive C in the browser's storage and the printout panel as the printer.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace platform::web_host {

class WebPlatform {
public:
    // width: 80, or 40 where the page is too narrow for 80 readable columns.
    WebPlatform(int width, int height);
    ~WebPlatform();
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    Platform& platform() { return *platform_; }

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<Platform> platform_;
};

}  // namespace platform::web_host
