// The printer and file channels: the printer on the first parallel port, and
// disk files opened for appending.
#pragma once

#include "platform/platform.h"

namespace console {

// All channels of the run: the one printer channel and the open file channels.
class Channels {
public:
    explicit Channels(platform::Platform& platform);
    // Closes every open channel; nothing when none is open.
    void closeAllChannels();

private:
    platform::Platform& platform_;
};

}  // namespace console
