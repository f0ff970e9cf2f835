/*
 * Prints one run of drawn phrases, reseeding first because the count and the phrases come from the
 * same random source.
 */
#include "arrangement/printer_listing.h"

namespace arrangement {

void runPrinterListing(ArrangementGenerator& generator, console::Console& console, console::Channels& channels) {
    generator.beginRun();
    console.clearScreen();
    // A count of zero or less prints no line.
    const std::int16_t count = generator.drawLineCount();
    // The line number counts past 32767.
    for (std::int32_t line = 1; line <= count; ++line) channels.printerWriteLine(generator.drawPhrase());
    channels.flushPrinter();
}

}  // namespace arrangement
