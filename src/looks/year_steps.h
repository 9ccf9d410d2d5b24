#pragma once

namespace looks {

// Round steps of years for the axes and the buckets of a timeline: 1, 2, 5,
// 10, 20, 50, ... Each step divides the one two places above it, so a finer
// level of marks falls on the marks of a coarser one.

// The largest step given: beyond any range of years.
inline constexpr int kLargestYearStep = 1'000'000'000;

// The smallest step of at least `years` (1 for none or less), at most
// kLargestYearStep.
int YearStepOfAtLeast(double years);

// The step two places below `step` (5 below 20, 1 below 5), at least 1: a
// finer level of marks that divides it, 4 or 5 marks to each of its own. For
// a step of the series only.
int FinerYearStep(int step);

} // namespace looks
