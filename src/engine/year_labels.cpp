#include "engine/year_labels.h"

#include "engine/decimal_text.h"
#include "engine/name_rules.h"

#include <algorithm>

namespace chronicle {

namespace {

constexpr int kTrailingBlanks = 5;
constexpr std::size_t kDigits = 5;

} // namespace

YearLabels::YearLabels(const Calendar& calendar) : calendar_(calendar)
{
    // Widths count characters, not bytes: an abbreviation such as "ÆR" is
    // two wide.
    qsizetype longest = 0;
    for (const Age& age : calendar_.ages())
        longest = std::max(longest, ReaderWidth(age.abbreviation));
    for (const Age& age : calendar_.ages()) {
        const qsizetype blanks = longest - ReaderWidth(age.abbreviation) + kTrailingBlanks;
        const QString tail = QChar(u' ') + age.abbreviation + QString(blanks, u' ');
        ages_.push_back({age.abbreviation.toStdString(), tail.toStdString(), tail});
    }
}

std::vector<std::string> YearLabels::abbreviations() const
{
    std::vector<std::string> all;
    for (const AgeText& age : ages_)
        all.push_back(age.abbreviation);
    return all;
}

std::pair<std::size_t, long long> YearLabels::place(std::int16_t year) const
{
    // A checked request keeps every year of a chronicle inside an age and
    // its number within five digits; anything else is held to that shape.
    const int age = std::max(calendar_.ageOf(year), 0);
    return {static_cast<std::size_t>(age), std::clamp(calendar_.numberIn(age, year), 0LL, 99999LL)};
}

void YearLabels::make(std::int16_t year) const
{
    const auto [age, number] = place(year);
    made_.age = age;
    made_.text.resize(kMostDecimalChars);
    made_.text.resize(static_cast<std::size_t>(WriteDecimal(made_.text.data(), number, kDigits) - made_.text.data()));
    made_.text += ages_[age].tail;
    made_.shortSize = kDigits + 1 + ages_[age].abbreviation.size();
    madeYear_ = year;
}

void YearLabels::appendLabel(QString& out, std::int16_t year) const
{
    const auto [age, number] = place(year);
    char digits[kMostDecimalChars];
    const char* const end = WriteDecimal(digits, number, kDigits);
    const QString& tail = ages_[age].wideTail;
    const qsizetype start = out.size();
    out.resize(start + (end - digits) + tail.size());
    QChar* at = out.data() + start;
    at = std::transform(static_cast<const char*>(digits), end, at, [](char c) { return QChar(QLatin1Char(c)); });
    std::copy(tail.cbegin(), tail.cend(), at);
}

const YearLabels& DefaultYearLabels()
{
    static const YearLabels labels;
    return labels;
}

} // namespace chronicle
