#pragma once

#include "platform/random_source.h"

#include <cstdint>
#include <random>

namespace chronicle {

// A random sequence fixed by a seed, the same on every machine and build.
//
// The engine is std::mt19937 (32-bit Mersenne Twister, whose every output is
// laid down by the C++ standard). Realm number `realm` (0 for the first realm
// named, 1 for the second, ...) seeds it with std::seed_seq{seed, realm}, the
// standard's seed sequence over the two 32-bit words. Each value of the
// sequence takes one 32-bit output x of the engine and forms
// (x >> 8) * 2^-24: the top 24 bits as a single-precision number in [0, 1),
// exact, never rounded up to 1.
//
// A seeded sequence ignores the clock: reseeding starts it again at its seed,
// so a run that reseeds before its first draw sees the same values.
class SeededRandom final : public platform::RandomSource {
public:
    SeededRandom(std::uint32_t seed, std::uint32_t realm);

    float next() override
    {
        const std::uint32_t bits = static_cast<std::uint32_t>(engine_()) >> 8;
        return static_cast<float>(bits) * (1.0f / 16777216.0f);
    }
    void reseedFromClock() override;

private:
    void restart();

    std::uint32_t seed_;
    std::uint32_t realm_;
    std::mt19937 engine_;
};

// A seed taken from the clock, for a run the user did not seed.
std::uint32_t ClockSeed();

} // namespace chronicle
