#pragma once

#include "platform/random_source.h"

#include <QString>

#include <array>
#include <cstdint>

namespace generator {

namespace catalogue {
struct EventTable;
}

// The generator's shared state and procedures. One instance lives as long as
// the program; nothing resets it between generations. The procedures return
// nothing: a draw leaves its result in RollResult, the event procedures
// extend EntryText.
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

    // Appends one event (one or two catalogue texts) to EntryText: the
    // category roll 1..12, then that category's procedure.
    void AddRandomEvent();

    // The category procedures, in the order of the category roll.
    using EventProcedure = void (Module1::*)();
    static const std::array<EventProcedure, 12> kCategoryProcedures;

    void AddTreatyEvent();
    void AddTechnologyEvent();
    void AddNaturalDisasterEvent();
    void AddEpidemicEvent();
    void AddDeathEvent();
    void AddAssassinationAttemptEvent();
    void AddMilitaryCampaignEvent();
    void AddRegionalUnrestEvent();
    void AddRaidEvent();
    void AddReligiousEvent();
    void AddInvasionEvent();
    void AddIntrigueEvent();
    void AddCauseOfDeath();
    void AddMortalityRate();

    // Sets EntryText to the thirteen-character label of the year:
    // "00150 BC     ", "00000 AC     ".
    void StartEntry(std::int16_t year);

    platform::RandomSource& random() { return random_; }

private:
    // One draw with the table's bounds; appends the text for RollResult.
    void AppendFrom(const catalogue::EventTable& table);

    platform::RandomSource& random_;
};

} // namespace generator
