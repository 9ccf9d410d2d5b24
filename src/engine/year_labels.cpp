#include "engine/year_labels.h"

#include "engine/decimal_text.h"
#include "engine/name_rules.h"

#include <algorithm>
#include <limits>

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
        const int index = static_cast<int>(ages_.size());
        const long long atZero = calendar_.numberIn(index, 0);
        ages_.push_back({age.abbreviation.toStdString(), tail.toStdString(), tail,
                         age.start.value_or(std::numeric_limits<long long>::min()), atZero,
                         calendar_.numberIn(index, 1) - atZero});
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
    std::size_t age = ages_.size() - 1;
    while (age > 0 && year < ages_[age].begins)
        --age;
    const AgeText& a = ages_[age];
    return {age, std::clamp(a.numberAtZero + a.step * year, 0LL, 99999LL)};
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
    QChar label[kMostDecimalChars];
    const QChar* const labelEnd =
        std::transform(static_cast<const char*>(digits), end, label, [](char c) { return QChar(QLatin1Char(c)); });
    out.append(label, labelEnd - label);
    out += ages_[age].wideTail;
}

const YearLabels& DefaultYearLabels()
{
    static const YearLabels labels;
    return labels;
}

} // namespace chronicle
