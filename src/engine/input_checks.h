#pragma once

#include "engine/generation_run.h"

#include <QString>

#include <cstdint>
#include <variant>

namespace engine {

// The founding year, current year and increment once the checks passed.
struct CheckedInputs {
    std::int16_t walkYear = 0;   // the founding year
    std::int16_t endYear = 0;    // the current year
    std::int16_t increment = 0;  // 0 or more; 0 walks in steps of 1
};

// The checks of a generation in their fixed order: the name, the current
// year, the year established and the increment must not be empty; the
// founding year must not lie after the current year, nor before -10000; the
// current year must not lie after 8241. The increment matters only when
// there is a walk: when the two years differ, one below 0 or beyond the
// 16-bit range is refused. Returns the message of the first check that
// fails.
std::variant<CheckedInputs, QString> CheckInputs(const GenerationInputs& inputs);

} // namespace engine
