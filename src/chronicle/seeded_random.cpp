/*
 * Seeds a Mersenne Twister from the seed and realm number, and restarts it at that point on every
 * reseed. ClockSeed folds the clock's tick count into 32 bits by XOR-ing its two halves.
 */
#include "chronicle/seeded_random.h"

#include <chrono>

namespace chronicle {

SeededRandom::SeededRandom(std::uint32_t seed, std::uint32_t realm) : seed_(seed), realm_(realm)
{
    restart();
}

void SeededRandom::reseedFromClock()
{
    restart();
}

void SeededRandom::restart()
{
    std::seed_seq words{seed_, realm_};
    engine_.seed(words);
}

std::uint32_t ClockSeed()
{
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    const auto wide = static_cast<std::uint64_t>(ticks);
    return static_cast<std::uint32_t>(wide ^ (wide >> 32));
}

} // namespace chronicle
