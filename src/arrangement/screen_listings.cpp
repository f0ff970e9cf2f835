#include "arrangement/screen_listings.h"

namespace arrangement {

void runScreenLines(ArrangementGenerator& generator, console::Console& console) {
    generator.beginRun();
    console.clearScreen();
}

void runScreenDividers(ArrangementGenerator& generator, console::Console& console) {
    generator.beginRun();
    console.clearScreen();
}

}  // namespace arrangement
