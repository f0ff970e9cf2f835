// The printer listing at its largest, the count 32767, with phrases of 80
// characters (each prints as its line and an empty one), into a file named
// as the printer. "printer_listing_bench FILE" prints the listing into FILE;
// "printer_listing_bench --expected FILE" writes the bytes it should give.
// bench/printer_listing.py times the first beside cat writing the second.
#include <cstdio>
#include <cstring>
#include <string>

#include "arrangement/arrangement_generator.h"
#include "arrangement/printer_listing.h"
#include "console/channels.h"
#include "console/console.h"
#include "memory_host.h"
#include "platform/linux/devices/linux_printer_port.h"
#include "support/swapped_device.h"

namespace {

arrangement::Variables benchVariables() {
    arrangement::Variables variables;
    variables.minimumLines = 32757;  // the first value from the start state adds 10
    for (int number = 1; number <= 10; ++number)
        variables.phrases[number - 1] = std::string(80, static_cast<char>('a' + number));
    return variables;
}

}  // namespace

int main(int argc, char** argv) {
    const bool expected = argc == 3 && std::strcmp(argv[1], "--expected") == 0;
    if (argc != 2 && !expected) {
        std::fprintf(stderr, "usage: printer_listing_bench [--expected] FILE\n");
        return 2;
    }
    bench::MemoryHost host;
    const arrangement::Variables variables = benchVariables();
    console::RandomSource random;
    arrangement::ArrangementGenerator generator{variables, random, console::SeedClock{host.clock}};
    if (expected) {
        std::FILE* out = std::fopen(argv[2], "wb");
        if (out == nullptr) return 1;
        generator.beginRun();
        const int count = generator.drawLineCount();
        for (int line = 1; line <= count; ++line) std::fprintf(out, "%s\r\n\r\n", generator.drawPhrase().c_str());
        return std::fclose(out) == 0 ? 0 : 1;
    }
    platform::linux_host::LinuxPrinterPort printer{argv[1]};
    platform::Platform onPrinter = testing_support::withDevice(host.platform, printer);
    console::Console console{onPrinter};
    console::Channels channels{onPrinter};
    arrangement::runPrinterListing(generator, console, channels);
    channels.closeAllChannels();
    return 0;
}
