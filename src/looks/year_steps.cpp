/*
 * Walks the 1, 2, 5, 10, ... series of year steps, up to a wanted size or down to a finer level.
 */
#include "looks/year_steps.h"

namespace looks {

int YearStepOfAtLeast(double years)
{
    // Walks 1, 2, 5, 10, ... as scale and digit.
    int scale = 1;
    int digit = 1;
    // For 30 years the steps run 1, 2, 5, 10, 20, 50, and the loop stops at 50.
    while (digit * scale < years && digit * scale < kLargestYearStep) {
        if (digit == 5) {
            scale *= 10;
            digit = 1;
        } else {
            digit = digit == 1 ? 2 : 5;
        }
    }
    return digit * scale;
}

int FinerYearStep(int step)
{
    int scale = 1;
    while (step / scale >= 10)
        scale *= 10;
    const int digit = step / scale;
    if (digit == 5)
        return scale;
    if (scale < 10)
        return 1;
    // For a step of 200 the scale is 100 and the digit is 2, so 5 × 10 = 50 is returned.
    return (digit == 1 ? 2 : 5) * (scale / 10);
}

} // namespace looks
