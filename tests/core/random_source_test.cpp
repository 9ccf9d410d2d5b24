// The program's random sequence, and the draw from a 32-bit output that
// every sequence uses, the desktop program's and the companion's alike.
#include "platform/random_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

TEST(DrawFrom32Bits, KeepsTheTopTwentyFourBitsScaledIntoTheUnitInterval)
{
    struct Case {
        std::uint32_t x;
        float value;
    } const cases[] = {
        {0x00000000u, 0.0f},
        {0x000000FFu, 0.0f},  // the low eight bits are dropped
        {0x00000100u, std::ldexp(1.0f, -24)},
        {0x000001FFu, std::ldexp(1.0f, -24)},
        {0x80000000u, 0.5f},
        {0xC0000000u, 0.75f},
        {0xFFFFFF00u, 1.0f - std::ldexp(1.0f, -24)},
        {0xFFFFFFFFu, 1.0f - std::ldexp(1.0f, -24)},  // never rounds up to 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::DrawFrom32Bits(c.x), c.value) << std::hex << c.x;
}

TEST(ClockRandomSource, GivesValuesFromZeroUpToButExcludingOne)
{
    platform::ClockRandomSource random;
    random.restart();
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 100000; ++i) {
        const float r = random.next();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        // Drawn through DrawFrom32Bits: a whole number of 2^-24.
        ASSERT_EQ(std::ldexp(double(r), 24), std::floor(std::ldexp(double(r), 24)));
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

} // namespace
