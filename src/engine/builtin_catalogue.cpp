/*
 * Builds the program's default event catalogue from fixed tables of texts. TableOf turns each
 * array into an EntryTable whose entries have weight 1, then Make puts twelve of them in the
 * category list and two in the follow-up list, and prepares the result. The epidemic and death
 * categories point every entry at a follow-up table by its index, so those indices must match the
 * order of catalogue.tables. BuiltInCatalogue builds the catalogue on its first call and hands the
 * same const instance to every later caller.
 */
#include "engine/builtin_catalogue.h"

#include <QStringView>

#include <array>
#include <span>

namespace engine {

namespace {

// The texts of each table in the order of its roll. Every death and epidemic
// text ends with one blank that separates it from the follow-up text appended
// after it.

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

// Seven texts rolled from 2 (see Make), so the roll runs 2..8: lowest 2, highest 2 + 7 - 1 = 8.
inline constexpr std::array<QStringView, 7> kNaturalDisasterTexts{
    u"Natural Diaster - Flooding.",
    u"Natural Disaster - Avalanche.",
    u"Natural Disaster - Mine Cave-in.",
    u"Natural Disaster - Famine.",
    u"Natural Disaster - Major Forest Fire.",
    u"Natural Disaster - Earthquake.",
    u"Natural Disaster - Tidal Wave.",
};

// Each text is followed by a line of the mortality rate table, which the trailing blank separates
// from it.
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

// Follow-up table 0: drawn after each epidemic, so its position in catalogue.tables must stay
// first.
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

// Each death is followed by a cause of death: "Death of a Hero " and "in Battle." make "Death of a
// Hero in Battle.".
inline constexpr std::array<QStringView, 6> kDeathTexts{
    u"Death of a Leader ",
    u"Death of a Member from a Leader's family ",
    u"Death of a Major Noble ",
    u"Death of a Clergy Member ",
    u"Death of a Hero ",
    u"Death of an Evil Figure ",
};

// Follow-up table 1; each text starts in lower case because it finishes a death text's sentence.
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

// Every entry of the table gets the same follow-up index, and firstRoll only shifts the roll's
// bounds, not which entry a value picks. A text with a brace could make parse return its message
// instead, and std::get would then throw std::bad_variant_access.
EntryTable TableOf(QStringView name, std::span<const QStringView> texts, int follow = -1, int firstRoll = 1)
{
    EntryTable made;
    made.name = name.toString();
    made.firstRoll = firstRoll;
    for (const QStringView text : texts) {
        // The texts hold no braces, so each is a plain text.
        CatalogueEntry& entry = made.entries.emplace_back();
        // The UTF-8 form and the plain flag are worked out here, once per text, not at each draw.
        entry.text = std::get<EventText>(EventText::parse(text.toString()));
        entry.follow = follow;
    }
    return made;
}

Catalogue Make()
{
    // Indices into catalogue.tables below; reordering those tables without changing these would
    // attach the wrong follow-ups.
    constexpr int kMortalityRate = 0;
    constexpr int kCauseOfDeath = 1;
    // The category order here is the order of the category roll.
    Catalogue catalogue;
    catalogue.categories = {
        TableOf(u"treaty", kTreatyTexts),
        TableOf(u"technology", kTechnologyTexts),
        TableOf(u"natural disaster", kNaturalDisasterTexts, -1, 2),  // rolled 2..8
        TableOf(u"epidemic", kEpidemicTexts, kMortalityRate),
        TableOf(u"death", kDeathTexts, kCauseOfDeath),
        TableOf(u"assassination attempt", kAssassinationAttemptTexts),
        TableOf(u"military campaign", kMilitaryCampaignTexts),
        TableOf(u"regional unrest", kRegionalUnrestTexts),
        TableOf(u"raid", kRaidTexts),
        TableOf(u"religious", kReligiousTexts),
        TableOf(u"invasion", kInvasionTexts),
        TableOf(u"intrigue", kIntrigueTexts),
    };
    catalogue.tables = {
        TableOf(u"mortality rate", kMortalityRateTexts),
        TableOf(u"cause of death", kCauseOfDeathTexts),
    };
    // Must come last: it builds the draws and joined texts from the tables just set, and without
    // it every draw is empty.
    catalogue.prepare();
    return catalogue;
}

} // namespace

const Catalogue& BuiltInCatalogue()
{
    // A function-local static: made on the first call only, with concurrent first calls waiting
    // for it as the language requires, then shared for the program's life.
    static const Catalogue catalogue = Make();
    return catalogue;
}

} // namespace engine
