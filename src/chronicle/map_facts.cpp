/*
 * Derives relation lists from each map realm's per-target relations, narrows them to one realm,
 * and looks up each realm's ruler title and colour; the first TiesOf builds MapTies once for the
 * second to query per realm.
 */
#include "chronicle/map_facts.h"

#include "looks/realm_colours.h"

#include <algorithm>

namespace chronicle {

MapTies TiesOf(const MapWorld& map)
{
    MapTies ties;
    const std::size_t count = map.realms.size();
    // A relations list shorter than the realm count leaves the missing targets as None.
    const auto relation = [&map](std::size_t from, std::size_t to) {
        const std::vector<MapRelation>& relations = map.realms[from].relations;
        return to < relations.size() ? relations[to] : MapRelation::None;
    };
    for (std::size_t a = 0; a < count; ++a) {
        for (std::size_t b = 0; b < count; ++b) {
            if (a == b)
                continue;
            const MapRelation there = relation(a, b);
            const MapRelation back = relation(b, a);
            // Alliance and war are taken only when a<b, so each pair once; an Enemy on either side
            // beats an Ally, so 1 calling 3 Ally while 3 calls 1 Enemy gives enemies (1,3).
            if (a < b) {
                if (there == MapRelation::Enemy || back == MapRelation::Enemy)
                    ties.enemies.emplace_back(a, b);
                else if (there == MapRelation::Ally || back == MapRelation::Ally)
                    ties.allies.emplace_back(a, b);
            }
            // a is b's vassal: a says so, or b calls a its vassal.
            if (there == MapRelation::Vassal || back == MapRelation::Suzerain)
                ties.vassalage.emplace_back(a, b);
        }
    }
    return ties;
}

RealmTies TiesOf(const MapTies& ties, std::size_t realm)
{
    RealmTies of;
    const auto other = [realm](const std::pair<std::size_t, std::size_t>& pair) {
        return pair.first == realm ? pair.second : pair.first;
    };
    for (const auto& pair : ties.allies) {
        if (pair.first == realm || pair.second == realm)
            of.allies.push_back(other(pair));
    }
    for (const auto& pair : ties.enemies) {
        if (pair.first == realm || pair.second == realm)
            of.enemies.push_back(other(pair));
    }
    for (const auto& [vassal, suzerain] : ties.vassalage) {
        if (vassal == realm)
            of.suzerains.push_back(suzerain);
        if (suzerain == realm)
            of.vassals.push_back(vassal);
    }
    std::sort(of.vassals.begin(), of.vassals.end());
    return of;
}

std::vector<QString> MapRulerTitles(const MapWorld& map, const engine::RulerSection& rulers)
{
    std::vector<QString> titles;
    // With no table the result is empty rather than one empty title per realm.
    if (rulers.titlesByForm.empty())
        return titles;
    // Empty forms never match, and the first entry with a matching name wins.
    const auto titleOf = [&rulers](const QString& form) -> const QString* {
        for (const auto& [named, title] : rulers.titlesByForm) {
            if (!form.isEmpty() && named == form)
                return &title;
        }
        return nullptr;
    };
    for (const MapRealm& realm : map.realms) {
        // A formName with no entry falls back to form: "Principality" unlisted but "Monarchy"
        // listed gives the Monarchy title.
        const QString* title = titleOf(realm.formName);
        if (!title)
            title = titleOf(realm.form);
        titles.push_back(title ? *title : QString());
    }
    return titles;
}

std::string MapRealmColour(const MapWorld* map, int realm)
{
    // A null map or an index outside the map's realms gives an empty string.
    if (!map || realm < 0 || static_cast<std::size_t>(realm) >= map->realms.size())
        return {};
    return looks::RealmColour(realm, map->realms[static_cast<std::size_t>(realm)].colour);
}

} // namespace chronicle
