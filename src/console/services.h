// The console and device services of one run: what the screens and the
// outputs use, built once by startProgram and handed down.
#pragma once

#include "console/channels.h"
#include "console/console.h"
#include "console/seed_clock.h"
#include "platform/platform.h"

namespace console {

struct Services {
    explicit Services(platform::Platform& host) : console(host), clock(host.clock), channels(host) {}

    Console console;
    RandomSource random;
    // The clock every output run reseeds the random source from.
    SeedClock clock;
    Channels channels;
};

}  // namespace console
