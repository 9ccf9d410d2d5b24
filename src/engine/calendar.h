#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

namespace engine {

// How an age numbers its years: forward from its first year, or backward
// (as years before an era), numbering the year before the next age begins
// with its first number and counting up into the past.
enum class Counting { Forward, Backward };

// One age of a calendar.
struct Age {
    QString name;          // "Third Age"
    QString abbreviation;  // "TA": what the labels, csv and json show
    // The absolute year (the walk's own signed year) at which it begins;
    // none for a first age that is open towards the past.
    std::optional<long long> start;
    long long first = 0;  // the number of its first year: 0 or 1
    Counting counting = Counting::Forward;

    friend bool operator==(const Age&, const Age&) = default;
};

// What a calendar's checks found wrong, and in which age and which of its
// parts, so that each reader can point at the place it read it from.
struct CalendarFault {
    enum class Part { Age, Name, Abbreviation, Start, First, Counting };
    std::size_t age = 0;
    Part part = Part::Age;
    QString text;
};

// The earliest and latest start of an age: far beyond the years a chronicle
// can have (-10000..8241), yet small enough for every count of years.
inline constexpr long long kEarliestStart = -1000000;
inline constexpr long long kLatestStart = 1000000;

// A calendar: an ordered list of ages, each counting its own years. A year
// that falls in an age is counted in that age. The calendar turns a signed
// year into (age, number), and a year written in its terms back.
class Calendar {
public:
    // The two eras of --era AFTER,BEFORE and of the default (AC,BC): BEFORE
    // open towards the past, counting backward from 1 for the year -1; AFTER
    // from the year 0 on, counting forward from 0.
    Calendar() : Calendar(TwoEras(QStringLiteral("AC"), QStringLiteral("BC"))) {}
    static Calendar TwoEras(const QString& after, const QString& before);

    // The calendar of these ages, or the first fault: an empty name or one
    // with control characters, an abbreviation that is not 1 to 6 letters or
    // digits or that two ages share, a first number other than 0 or 1, ages
    // out of order, a start out of range, a start left out after the first
    // age, an open age that counts forward, a last age that counts backward.
    static std::variant<Calendar, CalendarFault> Make(std::vector<Age> ages);

    const std::vector<Age>& ages() const { return ages_; }

    // The age a year falls in, or -1 before a first age that is not open.
    int ageOf(long long year) const;
    // The number of a year of an age in that age.
    long long numberIn(int age, long long year) const;
    // The absolute year that has this number in the age, or nothing when the
    // age has no year of that number.
    std::optional<long long> yearOf(int age, long long number) const;
    // The largest number of an age, or nothing when it counts on without end.
    std::optional<long long> lastNumber(int age) const;
    // The age of that abbreviation, or -1.
    int ageAbbreviated(const QString& abbreviation) const;

    // Whether a chronicle from `from` to `to` can be labelled: nothing when it
    // can, else the message (a founding year before a first age that is not
    // open; a number of more than five digits).
    std::optional<QString> checkChronicle(long long from, long long to) const;

    friend bool operator==(const Calendar&, const Calendar&) = default;

private:
    explicit Calendar(std::vector<Age> ages) : ages_(std::move(ages)) {}
    // The start of the age after `age`, when there is one.
    std::optional<long long> nextStart(int age) const;

    std::vector<Age> ages_;
};

} // namespace engine
