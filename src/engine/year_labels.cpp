#include "engine/year_labels.h"

#include "engine/name_rules.h"

#include <algorithm>
#include <limits>

namespace engine {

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
    const std::string& tail = ages_[age].tail;
    made_.age = age;
    made_.text.resize(kDigits + tail.size());  // keeps its room from label to label
    char* const text = made_.text.data();
    // The number lies within 0..99999: exactly kDigits digits.
    auto rest = static_cast<int>(number);
    for (auto i = static_cast<int>(kDigits) - 1; i >= 0; --i) {
        text[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    std::copy(tail.begin(), tail.end(), text + kDigits);
    made_.shortSize = kDigits + 1 + ages_[age].abbreviation.size();
    madeYear_ = year;
}

QChar* YearLabels::growWithLabel(QString& out, std::int16_t year, qsizetype room) const
{
    const auto [age, number] = place(year);
    const QString& tail = ages_[age].wideTail;
    const qsizetype at = out.size();
    out.resize(at + static_cast<qsizetype>(kDigits) + tail.size() + room);
    QChar* const label = out.data() + at;
    // The number lies within 0..99999: exactly kDigits digits.
    auto rest = static_cast<int>(number);
    for (auto i = static_cast<int>(kDigits) - 1; i >= 0; --i) {
        label[i] = QChar(static_cast<char16_t>(u'0' + rest % 10));
        rest /= 10;
    }
    return std::copy(tail.cbegin(), tail.cend(), label + kDigits);
}

const YearLabels& DefaultYearLabels()
{
    static const YearLabels labels;
    return labels;
}

} // namespace engine
