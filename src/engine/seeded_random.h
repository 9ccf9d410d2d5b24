#pragma once

#include "platform/random_source.h"

#include <array>
#include <cstdint>
#include <span>

namespace engine {

// The 32-bit Mersenne Twister exactly as std::mt19937 (same seeding from a
// seed sequence, same outputs), with its state kept in 32-bit words: half the
// room of the standard library's engine where its words are 64 bits wide,
// which counts with a thousand realms.
class MersenneTwister32 {
public:
    // As std::mt19937::seed(std::seed_seq{words...}).
    void seed(std::uint32_t first, std::uint32_t second);
    // Seeds engines[i] as engines[i]->seed(firsts[i], seconds[i]): the same
    // words, with seedings laid side by side, so that their long chains of
    // dependent steps overlap (which counts when a thousand realms are
    // seeded).
    static void SeedEach(std::span<MersenneTwister32* const> engines, std::span<const std::uint32_t> firsts,
                         std::span<const std::uint32_t> seconds);

    std::uint32_t operator()()
    {
        if (index_ >= kSize)
            twist();
        std::uint32_t y = state_[static_cast<std::size_t>(index_++)];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        return y;
    }

    // Asks the processor to fetch the words the next outputs read.
    void prefetch() const
    {
#if defined(__GNUC__) || defined(__clang__)
        if (index_ < kSize)
            __builtin_prefetch(&state_[static_cast<std::size_t>(index_)]);
#endif
    }

private:
    static constexpr int kSize = 624;
    void twist();
    // Ends a seeding of the state's words.
    void finishSeeding();

    int index_ = kSize;
    std::array<std::uint32_t, kSize> state_{};
};

// A random sequence fixed by a seed, the same on every machine and build.
//
// The engine is the 32-bit Mersenne Twister std::mt19937, whose every output
// is laid down by the C++ standard. Realm number `realm` (0 for the first
// realm named, 1 for the second, ...) seeds it as
// std::mt19937::seed(std::seed_seq{seed, realm}), the standard's seed sequence
// over the two 32-bit words. Each value of the sequence takes one 32-bit
// output of the engine through platform::DrawFrom32Bits, as the desktop
// program's own sequence does.
//
// A seeded sequence ignores the clock: a restart starts it again at its seed,
// so a run that restarts before its first draw sees the same values.
class SeededRandom final : public platform::RandomSource {
public:
    SeededRandom(std::uint32_t seed, std::uint32_t realm);
    // A sequence that SeedEach seeds, before its first draw.
    struct SeedLater {};
    SeededRandom(std::uint32_t seed, std::uint32_t realm, SeedLater) : seed_(seed), realm_(realm) {}
    // Seeds sequences made with SeedLater side by side: the same sequences
    // as seeded one by one.
    static void SeedEach(std::span<SeededRandom* const> sequences);

    float next() override { return platform::DrawFrom32Bits(engine_()); }
    // The same value as next() as the whole number k of k * 2^-24: the top
    // 24 bits of the engine's output.
    std::uint32_t next24() { return engine_() >> 8; }
    void restart() override;
    void prefetch() const { engine_.prefetch(); }

private:
    std::uint32_t seed_;
    std::uint32_t realm_;
    MersenneTwister32 engine_;
};

} // namespace engine
