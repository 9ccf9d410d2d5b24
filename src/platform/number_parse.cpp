#include "platform/number_parse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace platform {

namespace {

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

std::optional<std::int16_t> ToInt16(double whole)
{
    if (!(whole >= -32768.0 && whole <= 32767.0))  // also false for NaN
        return std::nullopt;
    return static_cast<std::int16_t>(whole);
}

} // namespace

double NumberFromText(QStringView text)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && (text[i] == u' ' || text[i] == u'\t'))
        ++i;

    // The number is copied as plain ASCII and read by the standard library,
    // which rounds it correctly ("0.1" is the double nearest to 0.1).
    std::string ascii;
    bool negative = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool anyDigit = false;
    while (i < size && IsAsciiDigit(text[i])) {
        ascii.push_back(static_cast<char>(text[i].unicode()));
        anyDigit = true;
        ++i;
    }
    if (i < size && text[i] == u'.') {
        ++i;
        std::string fraction;
        while (i < size && IsAsciiDigit(text[i])) {
            fraction.push_back(static_cast<char>(text[i].unicode()));
            ++i;
        }
        if (!fraction.empty()) {
            anyDigit = true;
            ascii += '.';
            ascii += fraction;
        }
    }
    if (!anyDigit)
        return 0.0;
    if (ascii.front() == '.')
        ascii.insert(ascii.begin(), '0');

    double value = 0.0;
    const auto [end, error] =
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Only hundreds of digits get here: with a non-zero digit before the
        // point the number is too large for a double, otherwise too small.
        const std::string whole = ascii.substr(0, ascii.find('.'));
        const bool large = whole.find_first_not_of('0') != std::string::npos;
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    (void)end;
    return negative ? -value : value;
}

std::optional<std::int16_t> ToInt16Rounded(double value)
{
    if (std::isnan(value))
        return std::nullopt;
    double whole = std::floor(value);
    const double fraction = value - whole;  // exact for every finite double
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return ToInt16(whole);
}

} // namespace platform
