/*
 * Holds the event texts and, for each category, an EventTable that pairs an inclusive roll range
 * with a view onto one of the text arrays. A caller rolls a value inside a table's lower..upper
 * and asks textFor for the matching text, which is found by subtracting lower to get an array
 * index. The arrays and tables are constexpr with static storage, so each table's span views data
 * that lives for the whole program. The static_asserts at the end tie each table's range to the
 * length of its array at compile time.
 */
#pragma once
// The fixed catalogue of event texts, one table per category. A table maps
// each value of its roll, lower..upper, to one text; every value the roll can
// give has a text. Every death and epidemic text ends with one blank that
// separates it from the follow-up text appended after it.

#include <QStringView>

#include <array>
#include <cstdint>
#include <span>

namespace generator::catalogue {

// The table has no constructor, so it is built by aggregate initialisation in the order lower,
// upper, texts; the texts array converts to the span directly.
struct EventTable {
    // Inclusive lower bound of the roll; it is also the roll that maps to texts[0].
    std::int16_t lower;
    // Inclusive upper bound; the range holds upper - lower + 1 values, for example 8 - 2 + 1 = 7
    // for natural disasters.
    std::int16_t upper;
    // The index is roll - lower, so roll 5 in kNaturalDisaster gives index 3, the famine text;
    // textFor does no bounds check, so a roll outside lower..upper indexes past the span.
    std::span<const QStringView> texts;  // texts[roll - lower]

    // The text for a roll between lower and upper.
    QStringView textFor(int roll) const { return texts[static_cast<std::size_t>(roll - lower)]; }
};

// Odd rolls give a signed treaty and even rolls a broken one: roll 3 gives index 2, the peace
// treaty signed.
inline constexpr std::array<QStringView, 6> kTreatyTexts{
    u"Trade Treaty Signed.",
    u"Trade Treaty Broken.",
    u"Peace Treaty Signed.",
    u"Peace Treaty Broken.",
    u"Settlement Treaty Signed.",
    u"Settlement Treaty Broken.",
};

inline constexpr std::array<QStringView, 6> kTechnologyTexts{
    u"Defensive Military Tech. Advancement.",
    u"Offensive Military Tech. Advancement.",
    u"Engineering Tech. Advancement.",
    u"Medical Tech. Advancement.",
    u"Food Production Tech. Advancement.",
    u"Naval Tech. Advancement.",
};

// Rolled 2..8.
inline constexpr std::array<QStringView, 7> kNaturalDisasterTexts{
    u"Natural Diaster - Flooding.",
    u"Natural Disaster - Avalanche.",
    u"Natural Disaster - Mine Cave-in.",
    u"Natural Disaster - Famine.",
    u"Natural Disaster - Major Forest Fire.",
    u"Natural Disaster - Earthquake.",
    u"Natural Disaster - Tidal Wave.",
};

// Each text ends with a blank so that a mortality text can be appended straight after it, for
// example "...Infection Rate = 6% - 10% Mortality Rate = 0% - 5%." for roll 3 followed by
// mortality roll 1.
inline constexpr std::array<QStringView, 10> kEpidemicTexts{
    u"Epidemic/Disease - Infection Rate = 1% ",
    u"Epidemic/Disease - Infection Rate = 2% - 5% ",
    u"Epidemic/Disease - Infection Rate = 6% - 10% ",
    u"Epidemic/Disease - Infection Rate = 11% - 20% ",
    u"Epidemic/Disease - Infection Rate = 21% - 30% ",
    u"Epidemic/Disease - Infection Rate = 31% - 40% ",
    u"Epidemic/Disease - Infection Rate = 41% - 50% ",
    u"Epidemic/Disease - Infection Rate = 51% - 60% ",
    u"Epidemic/Disease - Infection Rate = 61% - 70% ",
    u"Epidemic/Disease - Infection Rate = 71% - 80% ",
};

// Rolled 1..12 as the follow-up to an epidemic; roll 12 gives index 11, the full-mortality text.
inline constexpr std::array<QStringView, 12> kMortalityRateTexts{
    u"Mortality Rate = 0% - 5%.",
    u"Mortality Rate = 6% - 9%.",
    u"Mortality Rate = 10% - 19%.",
    u"Mortality Rate = 20% - 29%.",
    u"Mortality Rate = 30% - 39%.",
    u"Mortality Rate = 40% - 49%.",
    u"Mortality Rate = 50% - 59%.",
    u"Mortality Rate = 60% - 69%.",
    u"Mortality Rate = 70% - 79%.",
    u"Mortality Rate = 80% - 89%.",
    u"Mortality Rate = 90% - 99%.",
    u"Mortality Rate = 100%.",
};

// The trailing blank separates each text from the cause-of-death text appended after it.
inline constexpr std::array<QStringView, 6> kDeathTexts{
    u"Death of a Leader ",
    u"Death of a Member from a Leader's family ",
    u"Death of a Major Noble ",
    u"Death of a Clergy Member ",
    u"Death of a Hero ",
    u"Death of an Evil Figure ",
};

// Each text opens with a preposition so that it reads on from a death text, as in "Death of a Hero
// in Battle." for death roll 5 and cause roll 4.
inline constexpr std::array<QStringView, 6> kCauseOfDeathTexts{
    u"from Sickness.",
    u"by Assassination.",
    u"by Natural Causes.",
    u"in Battle.",
    u"by Accident.",
    u"by Magic.",
};

inline constexpr std::array<QStringView, 6> kAssassinationAttemptTexts{
    u"Assassination attempt of a major figure by a Religious Order.",
    u"Assassination attempt of a major figure by a Guild.",
    u"Assassination attempt of a major figure by a Lesser Noble.",
    u"Assassination attempt of a major figure by the Military.",
    u"Assassination attempt of a major figure by a Personal Enemy.",
    u"Assassination attempt of a major figure by a State/Organizational Enemy.",
};

// Only four texts, so this table and kInvasion are rolled 1..4; their reasons appear in the same
// order.
inline constexpr std::array<QStringView, 4> kMilitaryCampaignTexts{
    u"Military Campaign Launched - Reason: Expansion of Borders.",
    u"Military Campaign Launched - Reason: Punitive Reasons.",
    u"Military Campaign Launched - Reason: Monetary Gain.",
    u"Military Campaign Launched - Reason: Regain Lost Territory.",
};

inline constexpr std::array<QStringView, 6> kRegionalUnrestTexts{
    u"Regional Unrest - Peasant Uprising.",
    u"Regional Unrest - Noble Rebellion.",
    u"Regional Unrest - Religious Unrest.",
    u"Regional Unrest - Banditry.",
    u"Regional Unrest - Monsters.",
    u"Regional Unrest - Foreign Intervention.",
};

inline constexpr std::array<QStringView, 6> kRaidTexts{
    u"Attacked by a group of Peasant Raiders.",
    u"Attacked by a group of Poorly Organized Raiders.",
    u"Attacked by a group of Highly Organized Raiders.",
    u"Attacked by a group of Enemy State Sponsered Raiders.",
    u"Attacked by a group of Allied State Sponsered Raiders.",
    u"Attacked by a group of Internally Sponsered Raiders.",
};

// Twelve texts, so this table is rolled over the widest range, 1..12, like kMortalityRate.
inline constexpr std::array<QStringView, 12> kReligiousTexts{
    u"Theft or loss of a major article of faith.",
    u"Fighting between 'Good' temples.",
    u"Fighting between 'Evil' temples.",
    u"Fighting between 'Neutral' temples.",
    u"Fighting between 'Good' and 'Neutral' temples.",
    u"Fighting between 'Good' and 'Evil' temples.",
    u"Fighting between 'Neutral' and 'Evil' temples.",
    u"Recovery of a lost or stolen artifact of the faith.",
    u"Act of God 'Good'.",
    u"Act of God 'Neutral'.",
    u"Act of God 'Evil'.",
    u"Violation of Temple Law.",
};

inline constexpr std::array<QStringView, 4> kInvasionTexts{
    u"Invasion - Reason: Expansion of Borders.",
    u"Invasion - Reason: Punitive Reasons.",
    u"Invasion - Reason: Monetary Gain.",
    u"Invasion - Reason: Regain Lost Territory.",
};

inline constexpr std::array<QStringView, 6> kIntrigueTexts{
    u"Overthrow of Government.",
    u"Toppling of Major Noble House.",
    u"Disgrace of Religious Order.",
    u"Spying.",
    u"Sabotage.",
    u"Assassination.",
};

// The bounds given here must match the length of the array passed as texts; the asserts below
// enforce this for every table.
inline constexpr EventTable kTreaty{1, 6, kTreatyTexts};
inline constexpr EventTable kTechnology{1, 6, kTechnologyTexts};
inline constexpr EventTable kNaturalDisaster{2, 8, kNaturalDisasterTexts};
inline constexpr EventTable kEpidemic{1, 10, kEpidemicTexts};
inline constexpr EventTable kMortalityRate{1, 12, kMortalityRateTexts};
inline constexpr EventTable kDeath{1, 6, kDeathTexts};
inline constexpr EventTable kCauseOfDeath{1, 6, kCauseOfDeathTexts};
inline constexpr EventTable kAssassinationAttempt{1, 6, kAssassinationAttemptTexts};
inline constexpr EventTable kMilitaryCampaign{1, 4, kMilitaryCampaignTexts};
inline constexpr EventTable kRegionalUnrest{1, 6, kRegionalUnrestTexts};
inline constexpr EventTable kRaid{1, 6, kRaidTexts};
inline constexpr EventTable kReligious{1, 12, kReligiousTexts};
inline constexpr EventTable kInvasion{1, 4, kInvasionTexts};
inline constexpr EventTable kIntrigue{1, 6, kIntrigueTexts};

// Each table covers its whole roll.
static_assert(kNaturalDisaster.upper - kNaturalDisaster.lower + 1 == kNaturalDisasterTexts.size());
// Each assert compares the table's range width with its array length, for example 6 - 1 + 1 == 6
// here. Adding or removing a text without changing the bounds stops the build instead of leaving a
// roll with no text.
static_assert(kTreaty.upper - kTreaty.lower + 1 == kTreatyTexts.size());
static_assert(kTechnology.upper - kTechnology.lower + 1 == kTechnologyTexts.size());
static_assert(kEpidemic.upper - kEpidemic.lower + 1 == kEpidemicTexts.size());
static_assert(kMortalityRate.upper - kMortalityRate.lower + 1 == kMortalityRateTexts.size());
static_assert(kDeath.upper - kDeath.lower + 1 == kDeathTexts.size());
static_assert(kCauseOfDeath.upper - kCauseOfDeath.lower + 1 == kCauseOfDeathTexts.size());
static_assert(kAssassinationAttempt.upper - kAssassinationAttempt.lower + 1 == kAssassinationAttemptTexts.size());
static_assert(kMilitaryCampaign.upper - kMilitaryCampaign.lower + 1 == kMilitaryCampaignTexts.size());
static_assert(kRegionalUnrest.upper - kRegionalUnrest.lower + 1 == kRegionalUnrestTexts.size());
static_assert(kRaid.upper - kRaid.lower + 1 == kRaidTexts.size());
static_assert(kReligious.upper - kReligious.lower + 1 == kReligiousTexts.size());
static_assert(kInvasion.upper - kInvasion.lower + 1 == kInvasionTexts.size());
static_assert(kIntrigue.upper - kIntrigue.lower + 1 == kIntrigueTexts.size());

} // namespace generator::catalogue
