/*
 * Reads years and year steps as the user types them. A year is first tried as a signed whole
 * number, then as two blank-separated words, one of them all ASCII digits. The other word is
 * looked up in the calendar as an age abbreviation. Each refusal is a message that names the field
 * and quotes the text, with an example year from the calendar or with the ages and numbers it
 * accepts.
 */
#include "chronicle/year_reading.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace chronicle {

namespace {

// Beyond nine digits every number lies past any year a chronicle can have.
constexpr qsizetype kLongestNumber = 9;
// Longer numbers collapse to this value, so a range check refuses them instead of the conversion
// overflowing.
constexpr long long kBeyondEveryYear = 999999999LL;

bool IsAsciiDigit(QChar c)
{
    // Only ASCII digits count; digits of other scripts make the text not a number.
    return c >= u'0' && c <= u'9';
}

bool IsDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

// The value of a run of digits, held at kBeyondEveryYear when it is longer.
long long DigitsValue(QStringView digits)
{
    // Leading zeros are dropped, keeping one, before the length check: "0000000000042" is 42,
    // while "1234567890" becomes 999999999.
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.sliced(1);
    if (digits.size() > kLongestNumber)
        return kBeyondEveryYear;
    return digits.toLongLong();
}

// A signed whole number: an optional sign, then digits.
std::optional<long long> WholeNumber(QStringView text)
{
    bool negative = false;
    // At most one sign is taken; a lone sign leaves an empty text, which IsDigits refuses.
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (!IsDigits(text))
        return std::nullopt;
    const long long value = DigitsValue(text);
    return negative ? -value : value;
}

// A text of two words separated by blanks: a number and a name, in either
// order.
struct NumberAndName {
    QStringView number;
    QStringView name;
};

std::optional<NumberAndName> SplitNumberAndName(QStringView text)
{
    const qsizetype blank = text.indexOf(u' ');
    // No blank at all, or a blank at the very start, means there are not two words.
    if (blank <= 0)
        return std::nullopt;
    const QStringView first = text.first(blank);
    QStringView second = text.sliced(blank);
    while (!second.isEmpty() && second.front() == u' ')
        second = second.sliced(1);
    // A third word or any tab refuses the text; only spaces separate the words.
    if (second.isEmpty() || second.contains(u' ') || first.contains(u'\t') || second.contains(u'\t'))
        return std::nullopt;
    // Exactly one word must be all digits: "300 BC" and "BC 300" both give 300 and BC, while "300
    // 400" is refused.
    if (IsDigits(first) && !IsDigits(second))
        return NumberAndName{first, second};
    if (IsDigits(second) && !IsDigits(first))
        return NumberAndName{second, first};
    return std::nullopt;
}

// An example of a year in the calendar's terms, as its labels print it: the
// year 300 of its first age counting backward (300 BC in the default
// calendar), else of its first age.
QString CalendarExample(const engine::Calendar& calendar)
{
    const std::vector<engine::Age>& ages = calendar.ages();
    const auto backward = std::find_if(ages.begin(), ages.end(),
                                       [](const engine::Age& age) { return age.counting == engine::Counting::Backward; });
    const int age = static_cast<int>(backward == ages.end() ? 0 : backward - ages.begin());
    // The example uses 300 when the age has that year, else the age's first number.
    const long long number = calendar.yearOf(age, 300) ? 300 : ages[static_cast<std::size_t>(age)].first;
    return QStringLiteral("%1 %2").arg(number).arg(ages[static_cast<std::size_t>(age)].abbreviation);
}

QString NotAYear(const QString& field, const QString& text, const engine::Calendar& calendar)
{
    return QStringLiteral("%1: \"%2\" is not a year; write a whole number such as -300, or a year of the "
                          "calendar such as \"%3\"")
        .arg(field, text, CalendarExample(calendar));
}

} // namespace

bool IsWholeNumber(QStringView text)
{
    return WholeNumber(text.trimmed()).has_value();
}

bool HasYearShape(QStringView text)
{
    text = text.trimmed();
    return WholeNumber(text).has_value() || SplitNumberAndName(text).has_value();
}

std::variant<long long, QString> ReadYear(const QString& field, const QString& text, const engine::Calendar& calendar)
{
    const QStringView trimmed = QStringView(text).trimmed();
    // A whole number is an absolute year before any calendar lookup, so "-300" needs no age.
    if (const std::optional<long long> number = WholeNumber(trimmed))
        return *number;
    const std::optional<NumberAndName> parts = SplitNumberAndName(trimmed);
    if (!parts)
        return NotAYear(field, text, calendar);
    const int age = calendar.ageAbbreviated(parts->name.toString());
    if (age < 0) {
        QStringList abbreviations;
        for (const engine::Age& a : calendar.ages())
            abbreviations.push_back(a.abbreviation);
        return NotAYear(field, text, calendar) +
               QStringLiteral(" (its ages are %1)").arg(abbreviations.join(QStringLiteral(", ")));
    }
    // The calendar decides whether the number exists in that age; if not, the message gives the
    // age's numbering, with an upper bound only when lastNumber returns one.
    if (const std::optional<long long> year = calendar.yearOf(age, DigitsValue(parts->number)))
        return *year;
    const engine::Age& a = calendar.ages()[static_cast<std::size_t>(age)];
    QString numbers = QStringLiteral("from %1 on").arg(a.first);
    if (const std::optional<long long> last = calendar.lastNumber(age))
        numbers = QStringLiteral("from %1 to %2").arg(a.first).arg(*last);
    return QStringLiteral("There is no year \"%1\": the age %2 numbers its years %3")
        .arg(trimmed.toString(), a.abbreviation, numbers);
}

std::variant<std::int16_t, QString> ReadIncrement(const QString& field, const QString& text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    // Digits only, so a sign is refused; a number beyond nine digits reads as 999999999 and fails
    // the bound.
    if (IsDigits(trimmed)) {
        if (const long long value = DigitsValue(trimmed); value <= kLargestIncrement)
            return static_cast<std::int16_t>(value);
    }
    return QStringLiteral("%1: \"%2\" is not a whole number from 0 to %3")
        .arg(field, text, QString::number(kLargestIncrement));
}

} // namespace chronicle
