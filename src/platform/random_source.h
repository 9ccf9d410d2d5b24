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
    // Starts the sequence afresh from the system clock.
    virtual void reseedFromClock() = 0;
};

class ClockRandomSource final : public RandomSource {
public:
    ClockRandomSource();
    float next() override;
    void reseedFromClock() override;

private:
    std::mt19937 engine_;
};

} // namespace platform
