/*
 * Converts a menu number to an output method, with a fallback.
 */
#include "dialogue/output_method.h"

namespace dialogue {

OutputMethod outputMethodFromNumber(std::int16_t number) {
    if (number >= 1 && number <= 4) return static_cast<OutputMethod>(number);
    return OutputMethod::ScreenLines;
}

}  // namespace dialogue
