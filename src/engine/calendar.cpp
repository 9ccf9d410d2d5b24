/*
 * Validates and queries calendars made of ordered ages, each numbering its own years. Make checks
 * a list of ages in order and returns the first fault, with the age index and part, or the
 * Calendar. TwoEras builds the default two-age form directly through the private constructor.
 * ageOf, numberIn, yearOf and lastNumber convert between absolute signed years and (age, number),
 * and all of them find an age's end through nextStart. checkChronicle uses these queries to refuse
 * a span that begins before the first age or needs a number wider than five digits.
 */
#include "engine/calendar.h"

#include "engine/name_rules.h"

#include <QSet>

#include <algorithm>

namespace engine {

namespace {

// Five digits: the width of a label's number.
constexpr long long kLargestNumber = 99999;

} // namespace

// Does not pass through Make, so the names given are not checked here. With AC,BC: year -1 is in
// BC as 1 + (0 - 1 - (-1)) = 1, year -5 is BC 5, and year 0 is AC 0.
Calendar Calendar::TwoEras(const QString& after, const QString& before)
{
    return Calendar({Age{before, before, std::nullopt, 1, Counting::Backward},
                     Age{after, after, 0, 0, Counting::Forward}});
}

// The checks run age by age and return at the first failure, so which fault is reported depends on
// their order.
std::variant<Calendar, CalendarFault> Calendar::Make(std::vector<Age> ages)
{
    using Part = CalendarFault::Part;
    if (ages.empty())
        return CalendarFault{0, Part::Age, QStringLiteral("a calendar needs at least one age")};
    // Collects the abbreviations seen so far, so a second age with the same one is refused.
    QSet<QString> abbreviations;
    abbreviations.reserve(static_cast<qsizetype>(ages.size()));
    for (std::size_t i = 0; i < ages.size(); ++i) {
        const Age& age = ages[i];
        if (age.name.isEmpty())
            return CalendarFault{i, Part::Name, QStringLiteral("the name of an age must not be empty")};
        if (const std::optional<QString> fault = NameFault(age.name))
            return CalendarFault{i, Part::Name, QStringLiteral("the name \"%1\" %2").arg(VisibleStart(age.name), *fault)};
        if (!IsShortLetterName(age.abbreviation)) {
            return CalendarFault{i, Part::Abbreviation,
                                 QStringLiteral("the abbreviation \"%1\" must be 1 to 6 letters or digits, "
                                                "at most %2 bytes in UTF-8")
                                     .arg(VisibleStart(age.abbreviation))
                                     .arg(kMostAbbreviationBytes)};
        }
        if (abbreviations.contains(age.abbreviation)) {
            return CalendarFault{i, Part::Abbreviation,
                                 QStringLiteral("two ages are abbreviated \"%1\"").arg(age.abbreviation)};
        }
        abbreviations.insert(age.abbreviation);
        if (age.first != 0 && age.first != 1) {
            return CalendarFault{i, Part::First,
                                 QStringLiteral("the first year of an age is numbered 0 or 1, not %1").arg(age.first)};
        }
        // Each start is compared only with the previous age's start, which has already passed this
        // check, so the starts strictly increase over the whole list. Starts -100, 0, 0 fail at
        // the third age.
        if (!age.start) {
            if (i > 0) {
                return CalendarFault{i, Part::Start, QStringLiteral("the age %1 needs a start: only the first age "
                                                                    "may be open towards the past")
                                                         .arg(age.abbreviation)};
            }
        } else if (*age.start < kEarliestStart || *age.start > kLatestStart) {
            return CalendarFault{i, Part::Start, QStringLiteral("the start %1 lies outside the years %2 to %3")
                                                     .arg(*age.start)
                                                     .arg(kEarliestStart)
                                                     .arg(kLatestStart)};
        } else if (i > 0 && ages[i - 1].start && *age.start <= *ages[i - 1].start) {
            return CalendarFault{i, Part::Start,
                                 QStringLiteral("the ages are out of order: %1 begins in %2, which is not after "
                                                "the start of %3 in %4")
                                     .arg(age.abbreviation)
                                     .arg(*age.start)
                                     .arg(ages[i - 1].abbreviation)
                                     .arg(*ages[i - 1].start)};
        }
        // A forward age counts from its start, and numberIn reads *a.start, so an open age must
        // count backward.
        if (!age.start && age.counting == Counting::Forward) {
            return CalendarFault{i, Part::Counting,
                                 QStringLiteral("the age %1 is open towards the past, so it counts backward, "
                                                "down to the age after it")
                                     .arg(age.abbreviation)};
        }
        // A backward age counts down to the next start, which the last age lacks. So a single age
        // must have a start and count forward.
        if (i + 1 == ages.size() && age.counting == Counting::Backward) {
            return CalendarFault{i, Part::Counting,
                                 QStringLiteral("the last age, %1, cannot count backward: no age follows it to "
                                                "count down to")
                                     .arg(age.abbreviation)};
        }
    }
    return Calendar(std::move(ages));
}

// Returns nothing for the last age. For any other age it returns that age's start, which is set,
// because only the first age may be open.
std::optional<long long> Calendar::nextStart(int age) const
{
    const std::size_t next = static_cast<std::size_t>(age) + 1;
    if (next >= ages_.size())
        return std::nullopt;
    return ages_[next].start;
}

// Scans from the last age back: since the starts increase, the first age whose start is at or
// before the year holds it. An open first age catches every earlier year.
int Calendar::ageOf(long long year) const
{
    for (int i = static_cast<int>(ages_.size()) - 1; i >= 0; --i) {
        const std::optional<long long>& start = ages_[static_cast<std::size_t>(i)].start;
        if (!start || year >= *start)
            return i;
    }
    return -1;
}

// Precondition: the year lies in the age. Forward, from a start of 100 and a first number of 1:
// year 104 is 5. Backward ages read nextStart, which Make guarantees exists.
long long Calendar::numberIn(int age, long long year) const
{
    const Age& a = ages_[static_cast<std::size_t>(age)];
    if (a.counting == Counting::Forward)
        return a.first + (year - *a.start);
    return a.first + (*nextStart(age) - 1 - year);
}

// Inverse of numberIn, returning nothing for a number below the age's first number or one that
// lands outside the age. In BC with AC at 0, number 5 gives 0 - 1 - 4 = -5.
std::optional<long long> Calendar::yearOf(int age, long long number) const
{
    const Age& a = ages_[static_cast<std::size_t>(age)];
    if (number < a.first)
        return std::nullopt;
    const std::optional<long long> next = nextStart(age);
    if (a.counting == Counting::Forward) {
        const long long year = *a.start + (number - a.first);
        if (next && year >= *next)
            return std::nullopt;
        return year;
    }
    const long long year = *next - 1 - (number - a.first);
    if (a.start && year < *a.start)
        return std::nullopt;
    return year;
}

// A forward age's largest number is that of the year before the next start; the last age counts on
// without end. A backward age's largest number is at its start, and an open age has none.
std::optional<long long> Calendar::lastNumber(int age) const
{
    const Age& a = ages_[static_cast<std::size_t>(age)];
    if (a.counting == Counting::Forward) {
        const std::optional<long long> next = nextStart(age);
        return next ? std::optional<long long>(numberIn(age, *next - 1)) : std::nullopt;
    }
    return a.start ? std::optional<long long>(numberIn(age, *a.start)) : std::nullopt;
}

// A linear search; Make keeps abbreviations unique, so at most one age matches.
int Calendar::ageAbbreviated(const QString& abbreviation) const
{
    for (std::size_t i = 0; i < ages_.size(); ++i) {
        if (ages_[i].abbreviation == abbreviation)
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<QString> Calendar::checkChronicle(long long from, long long to) const
{
    // ageOf is negative only when the first age has a start, so dereferencing that start below is
    // sound.
    if (ageOf(from) < 0) {
        return QStringLiteral("The founding year %1 lies before the first age of the calendar, %2, which begins "
                              "in %3")
            .arg(from)
            .arg(ages_.front().abbreviation)
            .arg(*ages_.front().start);
    }
    // Visits each age the span touches; ageOf(to) is evaluated again on each pass.
    for (int age = ageOf(from); age >= 0 && age <= ageOf(to); ++age) {
        const Age& a = ages_[static_cast<std::size_t>(age)];
        const std::optional<long long> next = nextStart(age);
        // Clips the span to the age: an open age starts at from, and the last age runs to to.
        const long long first = a.start ? std::max(from, *a.start) : from;
        const long long last = next ? std::min(to, *next - 1) : to;
        if (first > last)
            continue;  // an age of no year between two starts cannot be: they increase
        // Numbers grow away from where the age counts from: the largest is at
        // one end.
        const long long year = a.counting == Counting::Forward ? last : first;
        // With AC forward from 0, a span ending in 100000 gives number 100000 > 99999, so it is
        // refused.
        if (numberIn(age, year) > kLargestNumber) {
            return QStringLiteral("The year %1 would need more than five digits in the age %2 (%3)")
                .arg(year)
                .arg(a.abbreviation)
                .arg(numberIn(age, year));
        }
    }
    return std::nullopt;
}

} // namespace engine
