#pragma once

#include "chronicle/map_world.h"

#include <QString>

namespace world_window {

// What the window tells of a realm of a map, as plain text: its name and
// full name, form, capital and culture on the first line, and its
// relations at the current year on the second. Empty for a realm the map
// does not have (one that rose), and without a map.
QString RealmFactsText(const chronicle::MapWorld* map, int realm);

} // namespace world_window
