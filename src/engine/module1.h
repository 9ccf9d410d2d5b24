#pragma once
// Module1 is the state of one chronicle's walk and the procedures the walk is
// made of: the random sequence it draws from, the result of the last draw,
// the line being written and the years of the walk. The desktop program keeps
// one for as long as it runs (nothing resets it between generations); the
// companion gives each realm one of its own. The draws are the catalogue
// model's (EventDraw), the labels the year labels' (YearLabels): Module1 only
// holds what they work on.

#include "engine/seeded_random.h"
#include "platform/random_source.h"

#include <QString>

#include <cstdint>

namespace engine {

class Module1 {
public:
    explicit Module1(platform::RandomSource& random) : random_(random) {}
    // Draws from a seeded sequence without asking through RandomSource.
    explicit Module1(engine::SeededRandom& random) : random_(random), seeded_(&random) {}

    std::int16_t RollResult = 0;
    QString EntryText;
    std::int16_t WalkYear = 0;
    std::int16_t EndYear = 0;

    // Draws a whole number between lower and upper, both included, into
    // RollResult, consuming exactly one value of the random sequence.
    // Returns false (and stores nothing) when the width upper - lower + 1
    // leaves the 16-bit range.
    bool RollRange(std::int16_t upper, std::int16_t lower)
    {
        if (seeded_)
            return RollRangeOf24(seeded_->next24(), upper, lower);
        return RollRangeOf(random_.next(), upper, lower);
    }

    // Appends one event of the built-in catalogue to EntryText (one or two
    // catalogue texts): the category roll 1..12, the roll of that category's
    // table, then the roll of its follow-up table, if it has one.
    void AddRandomEvent();

    // Sets EntryText to the thirteen-character label of the year:
    // "00150 BC     ", "00000 AC     ".
    void StartEntry(std::int16_t year);

    platform::RandomSource& random() { return random_; }
    // The seeded sequence it draws from directly; null when it asks through
    // RandomSource.
    engine::SeededRandom* seeded() const { return seeded_; }

private:
    // RollRange for the value r of the sequence.
    bool RollRangeOf(float r, std::int16_t upper, std::int16_t lower);
    // RollRange for the value k * 2^-24, in whole numbers. The value
    // lower + width * r is exact in a double (width has at most 17 bits, r
    // 24), so its floor is lower + floor(width * k / 2^24): the same result
    // without floating point.
    bool RollRangeOf24(std::uint32_t k, std::int16_t upper, std::int16_t lower)
    {
        const int span = int{upper} - int{lower};
        if (span < -32768 || span > 32766)
            return false;  // the width span + 1 leaves 16 bits
        const std::int64_t width = span + 1;
        const std::int64_t result = lower + ((width * k) >> 24);  // an arithmetic shift: the floor
        if (result < -32768 || result > 32767)
            return false;
        RollResult = static_cast<std::int16_t>(result);
        return true;
    }

    platform::RandomSource& random_;
    engine::SeededRandom* seeded_ = nullptr;
};

} // namespace engine
