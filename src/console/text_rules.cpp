/*
 * Cuts a text answer out of a typed line by positions alone; a blank line is an accepted empty
 * answer, distinct from the empty optional of a refusal.
 */
#include "console/text_rules.h"

namespace console {

namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';

}  // namespace

std::optional<std::string> textAnswer(std::string_view line) {
    const std::size_t start = line.find_first_not_of(kBlank);
    if (start == std::string_view::npos) return std::string();

    if (line[start] == kQuote) {
        const std::size_t closing = line.find(kQuote, start + 1);
        if (closing == std::string_view::npos) return std::string(line.substr(start + 1));
        if (line.find_first_not_of(kBlank, closing + 1) != std::string_view::npos) return std::nullopt;
        // For "a,b" in quotes, start 0 and closing 4 give length 3; the comma test below is never
        // reached.
        return std::string(line.substr(start + 1, closing - start - 1));
    }

    if (line.find(',', start) != std::string_view::npos) return std::nullopt;
    const std::size_t last = line.find_last_not_of(kBlank);
    return std::string(line.substr(start, last - start + 1));
}

}  // namespace console
