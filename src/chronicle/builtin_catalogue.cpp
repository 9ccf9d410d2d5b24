/*
 * Builds the built-in catalogue once, on first call, from the generator's fixed event tables:
 * twelve categories and two further tables. Each fixed text becomes an entry holding the parsed
 * text, no optional value, the number 1 and a follow index. Epidemic and death entries point into
 * `tables` by position, so kMortalityRate and kCauseOfDeath must match the order of that list.
 */
#include "chronicle/builtin_catalogue.h"

#include "generator/catalogue.h"

namespace chronicle {

namespace {

// The default follow index of -1 is the one given to every category except epidemic and death.
EntryTable TableOf(QStringView name, const generator::catalogue::EventTable& table, int follow = -1)
{
    EntryTable made;
    made.name = name.toString();
    for (const QStringView text : table.texts) {
        // The catalogue's texts hold no braces, so each is a plain text.
        made.entries.push_back({std::get<EventText>(EventText::parse(text.toString())), std::nullopt, 1, follow});
    }
    return made;
}

Catalogue Make()
{
    namespace fixed = generator::catalogue;
    constexpr int kMortalityRate = 0;
    constexpr int kCauseOfDeath = 1;
    Catalogue catalogue;
    catalogue.categories = {
        TableOf(u"treaty", fixed::kTreaty),
        TableOf(u"technology", fixed::kTechnology),
        TableOf(u"natural disaster", fixed::kNaturalDisaster),
        TableOf(u"epidemic", fixed::kEpidemic, kMortalityRate),
        TableOf(u"death", fixed::kDeath, kCauseOfDeath),
        TableOf(u"assassination attempt", fixed::kAssassinationAttempt),
        TableOf(u"military campaign", fixed::kMilitaryCampaign),
        TableOf(u"regional unrest", fixed::kRegionalUnrest),
        TableOf(u"raid", fixed::kRaid),
        TableOf(u"religious", fixed::kReligious),
        TableOf(u"invasion", fixed::kInvasion),
        TableOf(u"intrigue", fixed::kIntrigue),
    };
    catalogue.tables = {
        TableOf(u"mortality rate", fixed::kMortalityRate),
        TableOf(u"cause of death", fixed::kCauseOfDeath),
    };
    // prepare() runs once, before the catalogue becomes the shared static.
    catalogue.prepare();
    return catalogue;
}

} // namespace

const Catalogue& BuiltInCatalogue()
{
    // A function-local static is initialised once, on the first call, even with several threads
    // calling.
    static const Catalogue catalogue = Make();
    return catalogue;
}

} // namespace chronicle
