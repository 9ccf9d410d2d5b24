#pragma once
// Whole numbers written in decimal, for every output that writes them.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>

namespace engine {

// The widest number WriteDecimal writes: a sign and twenty digits.
inline constexpr std::size_t kMostDecimalChars = 21;

// Writes `value` in decimal at `out` (a '-' before a negative value), with
// leading zeros up to `width` digits (at most 20); returns the end of what it
// wrote. `out` has room for kMostDecimalChars.
inline char* WriteDecimal(char* out, long long value, std::size_t width = 0)
{
    char digits[kMostDecimalChars];
    char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const char* first = digits;
    if (value < 0)
        *out++ = *first++;
    const auto count = static_cast<std::size_t>(end - first);
    if (count < width)
        out = std::fill_n(out, width - count, '0');
    return std::copy(first, static_cast<const char*>(end), out);
}

// Appends `value` in decimal, as WriteDecimal writes it.
inline void AppendDecimal(std::string& out, long long value, std::size_t width = 0)
{
    char text[kMostDecimalChars];
    out.append(text, WriteDecimal(text, value, width));
}

} // namespace engine
