#include "chronicle/year_labels.h"

#include "chronicle/name_rules.h"

#include <algorithm>

namespace chronicle {

namespace {

constexpr int kTrailingBlanks = 5;

void AppendFiveDigits(std::string& out, long long value)
{
    char digits[5];
    for (int i = 4; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, 5);
}

} // namespace

YearLabels::YearLabels(const Calendar& calendar) : calendar_(calendar)
{
    // Widths count characters, not bytes: an abbreviation such as "ÆR" is
    // two wide.
    qsizetype longest = 0;
    for (const Age& age : calendar_.ages())
        longest = std::max(longest, ReaderWidth(age.abbreviation));
    for (const Age& age : calendar_.ages()) {
        abbreviations_.push_back(age.abbreviation.toStdString());
        paddings_.emplace_back(static_cast<std::size_t>(longest - ReaderWidth(age.abbreviation) + kTrailingBlanks),
                               ' ');
    }
}

void YearLabels::make(std::int16_t year) const
{
    // A checked request keeps every year of a chronicle inside an age and
    // its number within five digits; anything else is held to that shape.
    const int age = std::max(calendar_.ageOf(year), 0);
    const long long number = std::clamp(calendar_.numberIn(age, year), 0LL, 99999LL);
    made_.age = static_cast<std::size_t>(age);
    made_.text.clear();
    AppendFiveDigits(made_.text, number);
    made_.text += ' ';
    made_.text += abbreviations_[made_.age];
    made_.shortSize = made_.text.size();
    made_.text += paddings_[made_.age];
    madeYear_ = year;
}

} // namespace chronicle
