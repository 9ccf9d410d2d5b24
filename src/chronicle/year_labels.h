#pragma once

#include "chronicle/calendar.h"

#include <cstdint>
#include <string>
#include <vector>

namespace chronicle {

// Year labels in the chronicle's shape, from a calendar: the year's number
// in its age as five zero-padded digits, a blank, the age's abbreviation,
// then blanks, so that every label has the same width: five blanks after the
// calendar's longest abbreviation, whether or not that age appears ("00150
// BC     ", thirteen characters, with the default eras). Widths count
// characters as the reader sees them.
//
// The lines of a chronicle come in year order, so a label is made once per
// distinct year and kept while the lines of that year are written.
class YearLabels {
public:
    explicit YearLabels(const Calendar& calendar = {});

    // The whole label, blanks included, in UTF-8.
    void appendLabel(std::string& out, std::int16_t year) const { out += of(year).text; }
    // The label without its trailing blanks ("00150 BC").
    void appendShortLabel(std::string& out, std::int16_t year) const
    {
        const Label& label = of(year);
        out.append(label.text, 0, label.shortSize);
    }
    // The abbreviation of the age a year falls in, in UTF-8.
    const std::string& era(std::int16_t year) const { return abbreviations_[of(year).age]; }
    // The age a year falls in (an index into the calendar's ages).
    std::size_t ageOf(std::int16_t year) const { return of(year).age; }

    const Calendar& calendar() const { return calendar_; }

private:
    struct Label {
        std::string text;
        std::size_t shortSize = 0;
        std::size_t age = 0;
    };

    const Label& of(std::int16_t year) const
    {
        if (year != madeYear_)
            make(year);
        return made_;
    }
    void make(std::int16_t year) const;

    Calendar calendar_;
    std::vector<std::string> abbreviations_;  // by age, UTF-8
    std::vector<std::string> paddings_;       // by age
    // The label made last, and its year (none yet: outside the 16 bits).
    mutable Label made_;
    mutable int madeYear_ = 1 << 20;
};

} // namespace chronicle
