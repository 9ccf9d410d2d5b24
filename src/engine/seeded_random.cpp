#include "engine/seeded_random.h"

#include <algorithm>
#include <vector>

namespace chronicle {

void MersenneTwister32::seed(std::uint32_t first, std::uint32_t second)
{
    MersenneTwister32* const engine = this;
    SeedLanes<1>(&engine, &first, &second);
}

void MersenneTwister32::SeedEach(std::span<MersenneTwister32* const> engines, std::span<const std::uint32_t> firsts,
                                 std::span<const std::uint32_t> seconds)
{
    constexpr std::size_t kLanes = 4;
    std::size_t i = 0;
    for (; i + kLanes <= engines.size(); i += kLanes)
        SeedLanes<kLanes>(engines.data() + i, firsts.data() + i, seconds.data() + i);
    for (; i < engines.size(); ++i)
        engines[i]->seed(firsts[i], seconds[i]);
}

template <std::size_t Lanes>
void MersenneTwister32::SeedLanes(MersenneTwister32* const* engines, const std::uint32_t* firsts,
                                  const std::uint32_t* seconds)
{
    // std::seed_seq{first, second}.generate over the 624 words, as the
    // standard lays it down, with the indices stepped round the state instead
    // of taken modulo its size: the same words at a fraction of the cost.
    // Each step of a seeding reads the word the step before wrote, so the
    // steps of several engines are taken in turn to keep the processor busy.
    constexpr std::size_t n = kSize;
    constexpr std::size_t t = 11;  // for n >= 623
    constexpr std::size_t p = (n - t) / 2;
    constexpr std::size_t q = p + t;
    constexpr std::uint32_t kWords = 2;
    const auto mix = [](std::uint32_t x) { return x ^ (x >> 27); };
    std::uint32_t* b[Lanes];
    for (std::size_t lane = 0; lane < Lanes; ++lane) {
        b[lane] = engines[lane]->state_.data();
        std::fill(b[lane], b[lane] + n, 0x8b8b8b8bu);
    }
    // m = max(s + 1, n) = n: k runs once round the state, then once more.
    std::size_t kp = p;
    std::size_t kq = q;
    std::size_t before = n - 1;
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t lane = 0; lane < Lanes; ++lane) {
            std::uint32_t* const w = b[lane];
            const std::uint32_t r1 = 1664525u * mix(w[k] ^ w[kp] ^ w[before]);
            std::uint32_t r2 = r1 + static_cast<std::uint32_t>(k);
            if (k == 0)
                r2 = r1 + kWords;
            else if (k == 1)
                r2 += firsts[lane];
            else if (k == 2)
                r2 += seconds[lane];
            w[kp] += r1;
            w[kq] += r2;
            w[k] = r2;
        }
        before = k;
        kp = kp + 1 == n ? 0 : kp + 1;
        kq = kq + 1 == n ? 0 : kq + 1;
    }
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t lane = 0; lane < Lanes; ++lane) {
            std::uint32_t* const w = b[lane];
            const std::uint32_t r3 = 1566083941u * mix(w[k] + w[kp] + w[before]);
            const std::uint32_t r4 = r3 - static_cast<std::uint32_t>(k);
            w[kp] ^= r3;
            w[kq] ^= r4;
            w[k] = r4;
        }
        before = k;
        kp = kp + 1 == n ? 0 : kp + 1;
        kq = kq + 1 == n ? 0 : kq + 1;
    }
    for (std::size_t lane = 0; lane < Lanes; ++lane) {
        MersenneTwister32& engine = *engines[lane];
        std::array<std::uint32_t, kSize>& state = engine.state_;
        // As the standard's engine: a state of zeros (but for the lower bits
        // of the first word) would give only zeros, so it is replaced.
        if ((state[0] & 0x80000000u) == 0
            && std::all_of(state.begin() + 1, state.end(), [](std::uint32_t word) { return word == 0; })) {
            state[0] = 0x80000000u;
        }
        engine.index_ = kSize;
    }
}

void MersenneTwister32::twist()
{
    constexpr int kShift = 397;
    constexpr std::uint32_t kUpper = 0x80000000u;
    constexpr std::uint32_t kLower = 0x7fffffffu;
    constexpr std::uint32_t kMatrix = 0x9908b0dfu;
    std::uint32_t* const s = state_.data();
    const auto mixed = [](std::uint32_t word, std::uint32_t next, std::uint32_t far) {
        const std::uint32_t y = (word & kUpper) | (next & kLower);
        return far ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
    };
    // The words in runs, so that no index wraps round the state: the same
    // words as stepping i from 0 to kSize - 1 modulo kSize. The long runs
    // have counts the compiler lays out four words at a time (a word reads
    // the next one before it changes, and one changed 227 words before).
    constexpr int kFirstRun = (kSize - kShift) / 4 * 4;  // 224 of the 227
    static_assert((kSize - 1 - (kSize - kShift)) % 4 == 0);
    int i = 0;
    for (; i < kFirstRun; ++i)
        s[i] = mixed(s[i], s[i + 1], s[i + kShift]);
    for (; i < kSize - kShift; ++i)
        s[i] = mixed(s[i], s[i + 1], s[i + kShift]);
    for (; i < kSize - 1; ++i)
        s[i] = mixed(s[i], s[i + 1], s[i + kShift - kSize]);
    s[kSize - 1] = mixed(s[kSize - 1], s[0], s[kShift - 1]);
    index_ = 0;
}

SeededRandom::SeededRandom(std::uint32_t seed, std::uint32_t realm) : seed_(seed), realm_(realm)
{
    engine_.seed(seed_, realm_);
}

void SeededRandom::SeedEach(std::span<SeededRandom* const> sequences)
{
    std::vector<MersenneTwister32*> engines;
    std::vector<std::uint32_t> seeds;
    std::vector<std::uint32_t> realms;
    for (SeededRandom* sequence : sequences) {
        engines.push_back(&sequence->engine_);
        seeds.push_back(sequence->seed_);
        realms.push_back(sequence->realm_);
    }
    MersenneTwister32::SeedEach(engines, seeds, realms);
}

void SeededRandom::restart()
{
    engine_.seed(seed_, realm_);
}

} // namespace chronicle
