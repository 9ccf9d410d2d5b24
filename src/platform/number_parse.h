#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace platform {

// The number at the start of a text: leading blanks (spaces and tabs), an
// optional sign, digits, a decimal point and a fraction. Whatever follows is
// ignored. There is no exponent, no hexadecimal and no blank inside the
// number. A text that does not start with a number reads as 0.
double NumberFromText(QStringView text);

// To the nearest 16-bit integer, a half going to the even neighbour
// (2.5 -> 2, 3.5 -> 4). Outside -32768..32767 (or not a number) there is no
// result: the caller sees the overflow, nothing wraps.
std::optional<std::int16_t> ToInt16Rounded(double value);

// The integer part towards minus infinity, as the random draws need it.
// Every draw comes through here, so it stays inline, and the floor is taken
// by truncating and stepping down, without a library call.
inline std::optional<std::int16_t> ToInt16Floor(double value)
{
    if (!(value > -32769.0 && value < 32768.0))  // also false for NaN
        return std::nullopt;
    int whole = static_cast<int>(value);  // towards zero
    if (whole > value)
        --whole;
    if (whole < -32768)
        return std::nullopt;
    return static_cast<std::int16_t>(whole);
}

} // namespace platform
