#include "console/random_source.h"

#include "console/run_time_error.h"

namespace console {

void RandomSource::reseed(double) {}

float RandomSource::nextValue() { return 0.0f; }

float clockSeconds(platform::Clock&) { return 0.0f; }

std::int16_t roundToInt16(double x, std::source_location where) {
    if (x >= 32767.5 || x < -32768.5) raiseRunTimeError(errors::Overflow, where);
    return static_cast<std::int16_t>(x);
}

}  // namespace console
