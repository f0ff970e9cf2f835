#include "arrangement/printer_listing.h"

namespace arrangement {

void runPrinterListing(ArrangementGenerator& generator, console::Console& console, console::Channels&) {
    generator.beginRun();
    console.clearScreen();
}

}  // namespace arrangement
