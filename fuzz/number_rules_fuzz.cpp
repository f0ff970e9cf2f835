// The number rules on arbitrary lines: never a crash or undefined behaviour,
// the same answer every time, and plain whole numbers taken exactly.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/number_rules.h"

namespace {

// The value of a line that is blanks, an optional minus, digits and blanks.
bool plainWholeNumber(const std::string& line, long& value) {
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    std::size_t end = line.find_last_not_of(' ') + 1;
    const std::string core = line.substr(i, end - i);
    if (core.empty() || core.size() > 9) return false;
    const char* first = core.data();
    const char* last = first + core.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last && core[0] != '+';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 255));
    const console::WholeNumberAnswer answer = console::wholeNumberAnswer(line);
    if (!(console::wholeNumberAnswer(line) == answer)) std::abort();
    if (!answer.accepted() && answer.value != 0) std::abort();
    long value = 0;
    if (plainWholeNumber(line, value)) {
        const bool inRange = value >= -32768 && value <= 32767;
        if (inRange && (!answer.accepted() || answer.value != value)) std::abort();
        if (!inRange && answer.refusal != console::NumberRefusal::Overflow) std::abort();
    }
    return 0;
}
