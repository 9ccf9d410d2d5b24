#pragma once
// Module1 is the state of one chronicle's walk and the procedures the walk is
// made of: the random sequence it draws from, the result of the last draw,
// the line being written and the years of the walk. The desktop program keeps
// one for as long as it runs (nothing resets it between generations); the
// companion gives each realm one of its own. The draws are the catalogue
// model's (EventDraw), the labels the year labels' (YearLabels): Module1 only
// holds what they work on.

#include "platform/random_source.h"

#include <QString>

#include <cstdint>

namespace generator {

class Module1 {
public:
    explicit Module1(platform::RandomSource& random) : random_(random) {}

    std::int16_t RollResult = 0;
    QString EntryText;
    std::int16_t WalkYear = 0;
    std::int16_t EndYear = 0;

    // Draws a whole number between lower and upper, both included, into
    // RollResult, consuming exactly one value of the random sequence.
    // Returns false (and stores nothing) when the width upper - lower + 1
    // leaves the 16-bit range.
    bool RollRange(std::int16_t upper, std::int16_t lower);

    // Appends one event of the built-in catalogue to EntryText (one or two
    // catalogue texts): the category roll 1..12, the roll of that category's
    // table, then the roll of its follow-up table, if it has one.
    void AddRandomEvent();

    // Sets EntryText to the thirteen-character label of the year:
    // "00150 BC     ", "00000 AC     ".
    void StartEntry(std::int16_t year);

    platform::RandomSource& random() { return random_; }

private:
    platform::RandomSource& random_;
};

} // namespace generator
