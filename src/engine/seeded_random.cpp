#include "engine/seeded_random.h"

#include <algorithm>
#include <random>

namespace chronicle {

void MersenneTwister32::seed(std::uint32_t first, std::uint32_t second)
{
    std::seed_seq words{first, second};
    words.generate(state_.begin(), state_.end());
    // As the standard's engine: a state of zeros (but for the lower bits of
    // the first word) would give only zeros, so it is replaced.
    if ((state_[0] & 0x80000000u) == 0
        && std::all_of(state_.begin() + 1, state_.end(), [](std::uint32_t word) { return word == 0; })) {
        state_[0] = 0x80000000u;
    }
    index_ = kSize;
}

void MersenneTwister32::twist()
{
    constexpr int kShift = 397;
    constexpr std::uint32_t kUpper = 0x80000000u;
    constexpr std::uint32_t kLower = 0x7fffffffu;
    constexpr std::uint32_t kMatrix = 0x9908b0dfu;
    for (int i = 0; i < kSize; ++i) {
        const std::uint32_t y = (state_[static_cast<std::size_t>(i)] & kUpper)
                                | (state_[static_cast<std::size_t>((i + 1) % kSize)] & kLower);
        state_[static_cast<std::size_t>(i)] = state_[static_cast<std::size_t>((i + kShift) % kSize)]
                                              ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
    }
    index_ = 0;
}

SeededRandom::SeededRandom(std::uint32_t seed, std::uint32_t realm) : seed_(seed), realm_(realm)
{
    engine_.seed(seed_, realm_);
}

void SeededRandom::restart()
{
    engine_.seed(seed_, realm_);
}

} // namespace chronicle
