#pragma once

#include "platform/random_source.h"

#include <deque>

namespace test_support {

// A random sequence that gives exactly the values it was handed, then 0.
// It counts the values taken and the restarts.
class ScriptedRandom final : public platform::RandomSource {
public:
    std::deque<float> values;
    int taken = 0;
    int restarts = 0;

    float next() override
    {
        ++taken;
        if (values.empty())
            return 0.0f;
        const float value = values.front();
        values.pop_front();
        return value;
    }
    void restart() override { ++restarts; }

    // The value that makes RollRange(upper, lower) draw `result`: the middle
    // of that result's share of [0, 1).
    static float ForRoll(int result, int lower, int upper)
    {
        const int width = upper - lower + 1;
        return (static_cast<float>(result - lower) + 0.5f) / static_cast<float>(width);
    }
};

} // namespace test_support
