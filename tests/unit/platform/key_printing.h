// Keys as GoogleTest shows them in a failure: the character or the scan code.
#pragma once

#include <cstdio>
#include <ostream>

#include "platform/keyboard.h"

namespace platform {

inline void PrintTo(const Key& key, std::ostream* out) {
    char text[32];
    if (key.isCtrlBreak())
        std::snprintf(text, sizeof text, "Ctrl+Break");
    else if (key.isExtended())
        std::snprintf(text, sizeof text, "extended %02Xh", static_cast<unsigned>(key.scan));
    else
        std::snprintf(text, sizeof text, "typed %02Xh", static_cast<unsigned>(key.character));
    *out << text;
}

}  // namespace platform
