#include "console/channels.h"

namespace console {

Channels::Channels(platform::Platform& platform) : platform_(platform) {}

void Channels::closeAllChannels() {}

}  // namespace console
