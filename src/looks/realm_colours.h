#pragma once

#include <QStringView>

#include <string>

namespace looks {

// How many realms have a colour of their own before the realm palette comes
// round again.
inline constexpr int kRealmPaletteSize = 12;

// "#rrggbb" (lower case) a realm is drawn in: its own colour (a map's state
// colour, in the form IsColourText checks), else the realm palette's for its
// place among the realms. The palette holds soft tones, as maps fill their
// states with, the same in either colour scheme: a realm's colour marks its
// lane and its name, never text on a background of its own.
std::string RealmColour(int index, QStringView own);

} // namespace looks
