// The process's environment as the terminal's and the devices' settings read it.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace platform::linux_host {

// The value of an environment variable, nothing when unset or empty.
inline std::optional<std::string> environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

}  // namespace platform::linux_host
