#include "arrangement/results_file.h"

namespace arrangement {

void runResultsFile(ArrangementGenerator& generator, console::Console& console, console::Channels&) {
    generator.beginRun();
    console.clearScreen();
}

}  // namespace arrangement
