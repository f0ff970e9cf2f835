// The text rules on arbitrary lines: an answer is a piece of the line; an
// unquoted one has no comma and no blanks at either end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/text_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 255));
    const auto answer = console::textAnswer(line);
    if (!answer) return 0;
    if (answer->size() > line.size()) std::abort();
    if (line.find(*answer) == std::string::npos) std::abort();
    const std::size_t first = line.find_first_not_of(' ');
    const bool quoted = first != std::string::npos && line[first] == '"';
    if (!quoted && !answer->empty()) {
        if (answer->find(',') != std::string::npos) std::abort();
        if (answer->front() == ' ' || answer->back() == ' ') std::abort();
    }
    return 0;
}
