#pragma once
// What the views show of a map's realms, worked out once below them: each
// realm's colour, and the relations between realms at the current year.

#include "chronicle/map_world.h"
#include "engine/catalogue_model.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace chronicle {

// The relations the views list. Alliance and war go both ways; vassalage
// has a vassal and its suzerain.
struct MapTies {
    // Each pair once, the lower realm index first, in that order.
    std::vector<std::pair<std::size_t, std::size_t>> allies;
    std::vector<std::pair<std::size_t, std::size_t>> enemies;
    // {vassal, suzerain}, in the vassal's order, then the suzerain's.
    std::vector<std::pair<std::size_t, std::size_t>> vassalage;

    bool empty() const { return allies.empty() && enemies.empty() && vassalage.empty(); }
};

// One realm's relations, as realm indices in realm order.
struct RealmTies {
    std::vector<std::size_t> allies;
    std::vector<std::size_t> enemies;
    std::vector<std::size_t> suzerains;  // the realms it is a vassal of
    std::vector<std::size_t> vassals;    // the realms it is the suzerain of

    bool empty() const { return allies.empty() && enemies.empty() && suzerains.empty() && vassals.empty(); }
};

// The map's relations, as either side writes them: a state that calls
// another its Ally or Enemy makes the pair allies or enemies; one that
// calls another its Suzerain is that state's suzerain, one that calls
// another its Vassal that state's vassal. A pair that one side calls
// allies and the other enemies is listed as enemies.
MapTies TiesOf(const MapWorld& map);
RealmTies TiesOf(const MapTies& ties, std::size_t realm);

// The title of the rulers of each map realm, by the catalogue's
// title_by_form: its state's form name ("Principality"), else its kind of
// government ("Monarchy"); empty where the catalogue names neither (its
// rulers keep the catalogue's title). Empty without such a table.
std::vector<QString> MapRulerTitles(const MapWorld& map, const engine::RulerSection& rulers);

// "#rrggbb", the colour a realm of the world is drawn in: a map realm's
// own, or the realm palette's where the map gives none it can use. Empty
// for a realm the map does not have (one that rose in the chronicle), and
// for every realm without a map.
std::string MapRealmColour(const MapWorld* map, int realm);

} // namespace chronicle
