// The key sequences that a terminal's terminfo entry names, for the keys the
// program tells apart. Read once at start; the decoder adds them over its
// common forms.
#pragma once

#include <string>
#include <vector>

#include "platform/key_decoder.h"

namespace platform::linux_host {

// The sequences of the terminfo entry of that terminal type (TERM); none for
// an empty name or a type that the terminfo database does not have.
std::vector<KeySequence> terminfoKeySequences(const std::string& terminalType);

}  // namespace platform::linux_host
