#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Catalogue;

// An event the user fixed at a year.
struct Pin {
    QString realm;  // the realm it belongs to; empty: every realm
    std::int16_t year = 0;
    QString text;

    friend bool operator==(const Pin&, const Pin&) = default;
};

// Everything the walks of a world are made from, checked: the realms, the
// years, the pins, the seed of the realms' sequences and the catalogue.
struct WorldPlan {
    QStringList realms;  // in the order named; at least one
    std::int16_t from = 0;
    std::int16_t to = 0;
    std::int16_t increment = 100;  // 0 or more
    std::vector<Pin> pins;         // in the order given
    std::uint32_t seed = 0;
    std::shared_ptr<const Catalogue> catalogue;  // none: the built-in catalogue
    // A map's borders: per named realm, its neighbours (indices into
    // realms, ascending, never itself); an event that names another realm
    // draws it among the realm's standing neighbours. Empty: no map, every
    // realm is every other's neighbour.
    std::vector<std::vector<int>> neighbours;
    // The named realms no outcome ends before the current year, as a pin at
    // it would keep them (a map's states, which stand at its year).
    std::vector<int> kept;

    friend bool operator==(const WorldPlan&, const WorldPlan&) = default;
};

} // namespace engine
