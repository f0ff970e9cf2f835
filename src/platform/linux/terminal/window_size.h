// The size of the terminal's window, in character cells.
#pragma once

namespace platform::linux_host {

struct WindowSize {
    int columns = 0;  // 0 x 0: the terminal does not say
    int rows = 0;
    bool known() const { return columns > 0 && rows > 0; }
    bool operator==(const WindowSize&) const = default;
};

}  // namespace platform::linux_host
