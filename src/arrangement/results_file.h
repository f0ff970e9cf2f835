// The file output: the arrangement appended to "c:\results.txt", closed by a
// separator line of 51 hyphens.
#pragma once

#include <string_view>

#include "arrangement/arrangement_generator.h"
#include "console/channels.h"
#include "console/console.h"

namespace arrangement {

inline constexpr std::string_view resultsPath = "c:\\results.txt";

void runResultsFile(ArrangementGenerator& generator, console::Console& console, console::Channels& channels);

}  // namespace arrangement
