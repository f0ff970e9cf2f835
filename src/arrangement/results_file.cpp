#include "arrangement/results_file.h"

#include "console/text_color.h"

namespace arrangement {

namespace {

// One line appended to the results file, in a channel of its own.
void appendLine(console::Channels& channels, std::string_view text,
                console::CallSite where = console::CallSite::current()) {
    console::FileChannel& file = channels.openForAppend(resultsPath, where);
    channels.fileWriteLine(file, text, where);
    channels.closeFile(file, where);
}

}  // namespace

void runResultsFile(ArrangementGenerator& generator, console::Console& console, console::Channels& channels) {
    generator.beginRun();
    console.clearScreen();
    const std::int16_t count = generator.drawLineCount();
    // The line number counts past 32767.
    for (std::int32_t line = 1; line <= count; ++line) appendLine(channels, generator.drawPhrase());
    appendLine(channels, separatorLine);
    console.setForeground(console::colors::White);
    console.writeLine("results written to file c:\\results.txt");
}

}  // namespace arrangement
