// The file output: the arrangement appended to "c:\results.txt", one line per
// phrase, closed by a separator line of 51 hyphens. The file is opened and
// closed once for every line, so every line is complete on the disk before
// the next phrase is drawn.
#pragma once

#include <string_view>

#include "arrangement/arrangement_generator.h"
#include "console/channels.h"
#include "console/console.h"

namespace arrangement {

inline constexpr std::string_view resultsPath = "c:\\results.txt";
inline constexpr std::string_view separatorLine = "---------------------------------------------------";
static_assert(separatorLine.size() == 51);

void runResultsFile(ArrangementGenerator& generator, console::Console& console, console::Channels& channels);

}  // namespace arrangement
