// Writing a whole buffer to a descriptor: the one loop that every writer of
// the program's own descriptors uses, the signal handlers included.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::linux_host {

// Writes all bytes to a descriptor, across short writes and interruptions.
// A descriptor that is non-blocking and full (EAGAIN) is waited for with poll
// until it takes bytes again, so a slow reader loses nothing. False when the
// descriptor refuses the bytes; errno then tells why.
// Async-signal-safe: it calls only write and poll.
bool writeAll(int descriptor, const char* bytes, std::size_t size);
inline bool writeAll(int descriptor, std::string_view bytes) {
    return writeAll(descriptor, bytes.data(), bytes.size());
}

}  // namespace platform::linux_host
