#include "chronicle/year_labels.h"

#include <algorithm>

namespace chronicle {

namespace {

constexpr int kTrailingBlanks = 5;

void AppendFiveDigits(std::string& out, int value)
{
    char digits[5];
    for (int i = 4; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, 5);
}

} // namespace

YearLabels::YearLabels(const Eras& eras)
    : after_(eras.after.toStdString()), before_(eras.before.toStdString())
{
    // Widths count characters, not bytes: an era such as "ÆR" is two wide.
    const qsizetype longest = std::max(eras.after.size(), eras.before.size());
    afterPadding_.assign(static_cast<std::size_t>(longest - eras.after.size() + kTrailingBlanks), ' ');
    beforePadding_.assign(static_cast<std::size_t>(longest - eras.before.size() + kTrailingBlanks), ' ');
}

void YearLabels::appendLabel(std::string& out, std::int16_t year) const
{
    appendShortLabel(out, year);
    out += year < 0 ? beforePadding_ : afterPadding_;
}

void YearLabels::appendShortLabel(std::string& out, std::int16_t year) const
{
    // Years in a chronicle lie within -10000..8241: five digits always do.
    AppendFiveDigits(out, YearInEra(year));
    out += ' ';
    out += era(year);
}

} // namespace chronicle
