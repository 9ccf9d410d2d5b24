#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace chronicle {

// The names of the two eras: years from 0 on belong to `after`, negative
// years to `before`.
struct Eras {
    QString after = QStringLiteral("AC");
    QString before = QStringLiteral("BC");

    friend bool operator==(const Eras&, const Eras&) = default;
};

// Year labels in the chronicle's shape: the year's absolute value as five
// zero-padded digits, a blank, the era, then blanks, so that every label has
// the same width: five blanks after the longer era name ("00150 BC     ",
// thirteen characters, with the default eras).
class YearLabels {
public:
    explicit YearLabels(const Eras& eras = {});

    // The whole label, blanks included, in UTF-8.
    void appendLabel(std::string& out, std::int16_t year) const;
    // The label without its trailing blanks ("00150 BC").
    void appendShortLabel(std::string& out, std::int16_t year) const;
    // The era name of a year, in UTF-8.
    const std::string& era(std::int16_t year) const { return year < 0 ? before_ : after_; }

private:
    std::string after_;
    std::string before_;
    std::string afterPadding_;
    std::string beforePadding_;
};

// The digits of a year as counted in its era: its absolute value.
inline int YearInEra(std::int16_t year)
{
    return year < 0 ? -int{year} : int{year};
}

} // namespace chronicle
