/*
 * Checks three conversions: NumberFromText reads the decimal number at the start of a text, and
 * ToInt16Rounded and ToInt16Floor turn a double into an optional 16-bit integer. Each test walks a
 * table of inputs with their expected results, and the message streamed after each expectation
 * names the input that failed. The tables mark the edges: which blanks may come first, which
 * character ends the number, overflow to infinity, and the values at which the 16-bit conversions
 * give nullopt.
 */
#include "platform/number_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using platform::NumberFromText;
using platform::ToInt16Floor;
using platform::ToInt16Rounded;

struct ParseCase {
    QString text;
    double expected;
};

TEST(NumberFromText, ReadsTheNumberAtTheStartOfTheText)
{
    // A run of digits too long for a double reads as infinity with its sign, not as zero or a
    // failure.
    const double huge = std::numeric_limits<double>::infinity();
    // Only spaces and tabs are skipped, then a sign, ASCII digits and one point are read up to the
    // first other character, so "3.1.4" gives 3.1 and text with no digit there gives 0.
    const ParseCase cases[] = {
        {"12abc", 12.0},
        {"  -3.5", -3.5},
        {"\t \t7 years", 7.0},
        {"+.5", 0.5},
        {".5", 0.5},
        {"-.25", -0.25},
        {"5.", 5.0},
        {"00012.500", 12.5},
        {"3.1.4", 3.1},
        {"0.1", 0.1},  // correctly rounded, the same double as the literal
        {"8241.5", 8241.5},
        {"-10000.5", -10000.5},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"1e5", 1.0},  // no exponent
        {"1 2", 1.0},  // no blank inside the number
        {"- 5", 0.0},
        {"&H10", 0.0},  // no hexadecimal
        {"0x10", 0.0},
        {"abc", 0.0},
        {"", 0.0},
        {"   ", 0.0},
        {"+", 0.0},
        {"-", 0.0},
        {".", 0.0},
        {"-.", 0.0},
        {"\n5", 0.0},                 // a line break is not a blank
        {QString::fromUtf8("\u00A05"), 0.0},  // nor is a non-breaking space
        {QString::fromUtf8("\u0663"), 0.0},   // only ASCII digits
        {QString::fromUtf8("\uFF18"), 0.0},
        {"1" + QString(400, u'0'), huge},
        {"-1" + QString(400, u'0') + ".5", -huge},
        {"0." + QString(400, u'0') + "1", 0.0},
    };
    // Doubles are compared exactly, so "0.1" must parse to the very same double as the literal;
    // the message keeps 20 characters because some inputs run to 400 digits.
    for (const ParseCase& c : cases)
        EXPECT_EQ(NumberFromText(c.text), c.expected) << c.text.left(20).toStdString();
}

// A double and the int16 it must become, or nullopt where it must not fit.
struct ConversionCase {
    double value;
    std::optional<std::int16_t> expected;
};

// Rounding comes before the range check: 32767.5 rounds to the even 32768 and fails, while
// -32768.5 rounds to the even -32768 and passes.
TEST(ToInt16Rounded, RoundsHalfToEvenAndReportsOverflow)
{
    const ConversionCase cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {1.5, 2},
        {-0.5, 0},
        {-0.6, -1},
        {2.4999999, 2},
        {2.5000001, 3},
        {5.4, 5},
        {5.2, 5},
        {32767.0, 32767},
        {32767.4, 32767},
        {32767.5, std::nullopt},  // the even neighbour is 32768
        {32768.0, std::nullopt},
        {-32768.0, -32768},
        {-32768.5, -32768},  // the even neighbour is -32768
        {-32768.6, std::nullopt},
        {-32769.0, std::nullopt},
        {1e300, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const ConversionCase& c : cases)
        EXPECT_EQ(ToInt16Rounded(c.value), c.expected) << c.value;
}

// Flooring also comes before the range check, so -32768.1 floors to -32769 and fails; -0.0 gives
// plain 0.
TEST(ToInt16Floor, TakesTheIntegerPartTowardsMinusInfinity)
{
    const ConversionCase cases[] = {
        {2.9, 2},
        {-0.1, -1},
        {-2.0, -2},
        {0.0, 0},
        {32767.9, 32767},
        {32768.0, std::nullopt},
        {-32768.0, -32768},
        {-32768.1, std::nullopt},
        {-32768.999, std::nullopt},
        {-0.0, 0},
        {1e300, std::nullopt},
        {-1e300, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const ConversionCase& c : cases)
        EXPECT_EQ(ToInt16Floor(c.value), c.expected) << c.value;
}

} // namespace
