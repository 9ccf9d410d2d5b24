#pragma once

#include <cstdint>
#include <random>

namespace platform {

// The program's one random sequence: uniform single-precision values in
// [0, 1). Tests stand in a scripted sequence for it.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // The next value r of the sequence, 0 <= r < 1.
    virtual float next() = 0;
    // Starts the sequence afresh, as every chronicle does before its first
    // draw: the program's own sequence from a new seed taken from the clock,
    // a seeded sequence from its seed again.
    virtual void restart() = 0;
};

// The value of the sequence made from one 32-bit output x of an engine:
// (x >> 8) * 2^-24, the top 24 bits as a single-precision number. Every
// value is exact and lies in [0, 1); none rounds up to 1. The desktop
// program and the command-line companion both draw through it, which is
// what lets a seeded companion run repeat the desktop program's draws.
constexpr float DrawFrom32Bits(std::uint32_t x)
{
    return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

// A 32-bit seed taken from the system clock.
std::uint32_t ClockSeed();

class ClockRandomSource final : public RandomSource {
public:
    ClockRandomSource();
    float next() override;
    void restart() override;

private:
    std::mt19937 engine_;
};

} // namespace platform
