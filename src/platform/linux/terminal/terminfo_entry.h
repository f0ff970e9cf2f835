// What a terminal type's terminfo entry says about the things the program
// uses: whether erasing fills with the current background colour, and the
// byte sequences of the keys the program tells apart.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/linux/terminal/terminal_capabilities.h"

namespace platform::linux_host {

struct TerminfoEntry {
    bool found = false;            // the database has the type
    bool addressesCursor = false;  // "cup": the cursor can be put on any row and column
    // The terminal's facts as the entry gives them: "bce", "am" and "xenl"
    // (the wrap at the last column), "ich1", "Se", and "Cs" with the
    // program's cursor colour with "Cr"; the environment's encoding and
    // colours are the profile's to add.
    TerminalCapabilities facts;
    // "smkx" and "rmkx": the keypad transmit mode, in which the terminal sends
    // the entry's key strings, and out of it again; both empty unless the
    // entry has both, as plain strings.
    std::string keypadTransmit;
    std::string keypadLocal;
    std::vector<KeySequence> keySequences;
    // Why no entry could be read (TERM unset, a type the database lacks, no
    // database), in one line; nothing when it was read.
    std::optional<std::string> problem;
};

// The entry of a terminal type (TERM), read with the terminal database
// library; an empty entry, with its problem, for an empty name or a type the
// database lacks.
TerminfoEntry readTerminfoEntry(const std::string& terminalType);

}  // namespace platform::linux_host
