// The printer output: the arrangement on the printer, one phrase per line.
#pragma once

#include "arrangement/arrangement_generator.h"
#include "console/channels.h"
#include "console/console.h"

namespace arrangement {

void runPrinterListing(ArrangementGenerator& generator, console::Console& console, console::Channels& channels);

}  // namespace arrangement
