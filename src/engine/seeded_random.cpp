#include "engine/seeded_random.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// std::seed_seq{first, second}.generate over the n words at w, as the
// standard lays it down, with the indices stepped round the state instead of
// taken modulo its size: the same words at a fraction of the cost. Words is
// one 32-bit word, or several side by side (a vector of the compiler's),
// each the word of its own seeding: the steps are the same for all.
template <typename Words>
void GenerateSeedSequence(Words* w, std::size_t n, const Words& first, const Words& second)
{
    const std::size_t t = 11;  // for n >= 623
    const std::size_t p = (n - t) / 2;
    const std::size_t q = p + t;
    constexpr std::uint32_t kWords = 2;
    std::fill(w, w + n, Words{} + 0x8b8b8b8bu);
    // m = max(s + 1, n) = n: k runs once round the state, then once more.
    std::size_t kp = p;
    std::size_t kq = q;
    std::size_t before = n - 1;
    for (std::size_t k = 0; k < n; ++k) {
        Words r1 = w[k] ^ w[kp] ^ w[before];
        r1 = (r1 ^ (r1 >> 27)) * 1664525u;
        Words r2 = r1 + static_cast<std::uint32_t>(k);
        if (k == 0)
            r2 = r1 + kWords;
        else if (k == 1)
            r2 += first;
        else if (k == 2)
            r2 += second;
        w[kp] += r1;
        w[kq] += r2;
        w[k] = r2;
        before = k;
        kp = kp + 1 == n ? 0 : kp + 1;
        kq = kq + 1 == n ? 0 : kq + 1;
    }
    for (std::size_t k = 0; k < n; ++k) {
        Words r3 = w[k] + w[kp] + w[before];
        r3 = (r3 ^ (r3 >> 27)) * 1566083941u;
        const Words r4 = r3 - static_cast<std::uint32_t>(k);
        w[kp] ^= r3;
        w[kq] ^= r4;
        w[k] = r4;
        before = k;
        kp = kp + 1 == n ? 0 : kp + 1;
        kq = kq + 1 == n ? 0 : kq + 1;
    }
}

} // namespace

void MersenneTwister32::seed(std::uint32_t first, std::uint32_t second)
{
    GenerateSeedSequence(state_.data(), state_.size(), first, second);
    finishSeeding();
}

void MersenneTwister32::finishSeeding()
{
    // As the standard's engine: a state of zeros (but for the lower bits of
    // the first word) would give only zeros, so it is replaced.
    if ((state_[0] & 0x80000000u) == 0
        && std::all_of(state_.begin() + 1, state_.end(), [](std::uint32_t word) { return word == 0; })) {
        state_[0] = 0x80000000u;
    }
    index_ = kSize;
}

void MersenneTwister32::SeedEach(std::span<MersenneTwister32* const> engines, std::span<const std::uint32_t> firsts,
                                 std::span<const std::uint32_t> seconds)
{
    std::size_t i = 0;
#if defined(__GNUC__) || defined(__clang__)
    // Eight seedings in the lanes of a vector, word k of each side by side,
    // then laid out into their engines. Where the processor's vectors hold
    // four words, eight are two chains of dependent steps that overlap.
    constexpr std::size_t kLanes = 8;
    using Lanes = std::uint32_t __attribute__((vector_size(4 * kLanes)));
    std::vector<Lanes> words(kSize);
    for (; i + kLanes <= engines.size(); i += kLanes) {
        Lanes first{};
        Lanes second{};
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            first[lane] = firsts[i + lane];
            second[lane] = seconds[i + lane];
        }
        GenerateSeedSequence(words.data(), words.size(), first, second);
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            MersenneTwister32& engine = *engines[i + lane];
            for (std::size_t k = 0; k < kSize; ++k)
                engine.state_[k] = words[k][lane];
            engine.finishSeeding();
        }
    }
#endif
    for (; i < engines.size(); ++i)
        engines[i]->seed(firsts[i], seconds[i]);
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

} // namespace engine
