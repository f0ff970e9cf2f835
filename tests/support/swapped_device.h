// A platform like another but with one device in place of its own: the
// in-memory machine on a Linux drive C, with a printer port under test, with
// a keyboard that records, and so on. The device takes the place of the
// platform's device of the interface it implements.
#pragma once

#include <type_traits>

#include "platform/platform.h"

namespace testing_support {

namespace swapped_device_detail {

// The device when it implements the interface, otherwise the platform's own.
template <typename Interface, typename Device>
Interface& either(Interface& own, Device& device) {
    if constexpr (std::is_base_of_v<Interface, Device>)
        return device;
    else
        return own;
}

template <typename Device>
constexpr int interfacesOf() {
    using namespace platform;
    return std::is_base_of_v<DisplayMemory, Device> + std::is_base_of_v<Terminal, Device> +
           std::is_base_of_v<Keyboard, Device> + std::is_base_of_v<StandardStreams, Device> +
           std::is_base_of_v<Clock, Device> + std::is_base_of_v<DriveC, Device> +
           std::is_base_of_v<PrinterPort, Device> + std::is_base_of_v<Dos, Device>;
}

}  // namespace swapped_device_detail

template <typename Device>
platform::Platform withDevice(const platform::Platform& base, Device& device) {
    using swapped_device_detail::either;
    static_assert(swapped_device_detail::interfacesOf<Device>() == 1, "a device of exactly one of the interfaces");
    return platform::Platform{either(base.display, device),  either(base.terminal, device),
                              either(base.keyboard, device), either(base.streams, device),
                              either(base.clock, device),    either(base.driveC, device),
                              either(base.printer, device),  either(base.dos, device)};
}

}  // namespace testing_support
