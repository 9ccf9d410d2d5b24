#include "platform/random_source.h"

#include <chrono>

namespace platform {

namespace {

std::mt19937::result_type ClockSeed()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::mt19937::result_type>(ticks ^ (ticks >> 32));
}

} // namespace

ClockRandomSource::ClockRandomSource() : engine_(ClockSeed()) {}

float ClockRandomSource::next()
{
    // The top 24 bits of a 32-bit draw, scaled by 2^-24: every value is an
    // exact single-precision number below 1, so the result never rounds up
    // to 1.
    const std::uint32_t bits = static_cast<std::uint32_t>(engine_()) >> 8;
    return static_cast<float>(bits) * (1.0f / 16777216.0f);
}

void ClockRandomSource::reseedFromClock()
{
    engine_.seed(ClockSeed());
}

} // namespace platform
