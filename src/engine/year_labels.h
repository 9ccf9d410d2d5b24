#pragma once

#include "engine/calendar.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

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
    // The whole label appended to a text. It keeps no label made before, so
    // one set of labels serves any number of texts.
    void appendLabel(QString& out, std::int16_t year) const { growWithLabel(out, year, 0); }
    // Grows a text by the whole label and `room` characters more, left for
    // the caller to fill; returns where they begin. A line is written with
    // one growth of the text instead of one append per piece.
    QChar* growWithLabel(QString& out, std::int16_t year, qsizetype room) const;

    // The abbreviation of the age a year falls in, in UTF-8.
    const std::string& era(std::int16_t year) const { return ages_[of(year).age].abbreviation; }
    // The age a year falls in (an index into the calendar's ages).
    std::size_t ageOf(std::int16_t year) const { return of(year).age; }
    // The abbreviations of the ages, in UTF-8, in the calendar's order.
    std::vector<std::string> abbreviations() const;

    const Calendar& calendar() const { return calendar_; }

private:
    struct Label {
        std::string text;
        std::size_t shortSize = 0;
        std::size_t age = 0;
    };
    // What follows the digits in the labels of one age: the blank, the
    // abbreviation and the blanks that fill the width.
    struct AgeText {
        std::string abbreviation;  // UTF-8
        std::string tail;          // UTF-8
        QString wideTail;          // the same, for texts
        // Where the age begins, and its numbers, which the calendar counts in
        // steps of one: the number of the year 0 and the step per year.
        long long begins = 0;
        long long numberAtZero = 0;
        long long step = 1;
    };

    const Label& of(std::int16_t year) const
    {
        if (year != madeYear_)
            make(year);
        return made_;
    }
    void make(std::int16_t year) const;
    // The age a year falls in and the number it has there.
    std::pair<std::size_t, long long> place(std::int16_t year) const;

    Calendar calendar_;
    std::vector<AgeText> ages_;  // by age
    // The label made last, and its year (none yet: outside the 16 bits).
    mutable Label made_;
    mutable int madeYear_ = 1 << 20;
};

// The labels of the default calendar (the eras AC and BC), the desktop
// program's. Shared: use only the const QString appendLabel, which keeps
// nothing between calls.
const YearLabels& DefaultYearLabels();

} // namespace engine
