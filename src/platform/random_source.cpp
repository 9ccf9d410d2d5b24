/*
 * Seeds the Mersenne Twister from the clock when made and again on each restart. Each draw passes
 * one engine output through DrawFrom32Bits.
 */
#include "platform/random_source.h"

#include <chrono>

namespace platform {

std::uint32_t ClockSeed()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    const auto wide = static_cast<std::uint64_t>(ticks);
    // XOR folds the high 32 bits of the tick count into the low ones, so both halves affect the
    // seed.
    return static_cast<std::uint32_t>(wide ^ (wide >> 32));
}

ClockRandomSource::ClockRandomSource() : engine_(ClockSeed()) {}

float ClockRandomSource::next()
{
    return DrawFrom32Bits(static_cast<std::uint32_t>(engine_()));
}

void ClockRandomSource::restart()
{
    engine_.seed(ClockSeed());
}

} // namespace platform
