#pragma once
// What a vault says of a map's realms: their facts in the front matter and
// a section of the realm's note, and the relations between realms in
// World.md.

#include "chronicle/map_facts.h"
#include "chronicle/map_world.h"

#include <cstddef>
#include <string>
#include <vector>

namespace chronicle {

// The front matter lines of a map's realm: full_name, form, capital,
// culture and colour, then the names of its allies, enemies, suzerains and
// vassals (each list only when it has any). `names` are the realms' names
// in UTF-8.
void AppendMapRealmKeys(std::string& out, const MapWorld& map, const MapTies& ties, std::size_t realm,
                        const std::vector<std::string>& names);

// The section "On the map" of a map's realm note: its full name, form,
// capital, culture and colour, and its relations at the current year.
// `links` are the realms' links, one for each realm of the world.
void AppendMapRealmSection(std::string& out, const MapWorld& map, const MapTies& ties, std::size_t realm,
                           const std::vector<std::string>& links);

// The section "Relations" of World.md: the alliances, wars and vassals of
// the map at the current year; nothing when the map has none.
void AppendMapRelations(std::string& out, const MapTies& ties, const std::vector<std::string>& links);

} // namespace chronicle
