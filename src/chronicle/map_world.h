#pragma once
// A world read from a map drawn in Azgaar's Fantasy Map Generator: its states
// as realms, their neighbours, relations and campaigns, and the map's year.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace chronicle {

// How a state stands towards another, as the map's diplomacy names it. None:
// the state itself, or nothing written.
enum class MapRelation : std::uint8_t {
    None,
    Ally,
    Friendly,
    Neutral,
    Suspicion,
    Rival,
    Unknown,
    Suzerain,
    Vassal,
    Enemy,
};

// The relation's name as the map writes it ("Ally"); empty for None.
QString MapRelationName(MapRelation relation);
// The relation a name stands for; None for "x" and any name the map
// generator does not write.
MapRelation MapRelationNamed(QStringView name);

// A campaign of a state: a war or conflict of its past, or one going on.
struct MapCampaign {
    QString name;                 // "Clifish Conflict"
    int start = 0;                // the year it began
    std::optional<int> end;       // none: the map writes no end
    // The sides, as realm indices, where the map names them.
    std::optional<std::size_t> attacker;
    std::optional<std::size_t> defender;
    // The realm on the other side: from the sides the map names, or, for a
    // war going on between two realms at war, from the campaign the other
    // realm writes with the same start.
    std::optional<std::size_t> other;
    // The same war in the other realm's campaigns, when it is written there
    // too (by index into them): the two are one war.
    std::optional<std::size_t> otherCampaign;

    // Whether it is still going on at the map's year.
    bool goingOn(int year) const { return !end || *end >= year; }

    friend bool operator==(const MapCampaign&, const MapCampaign&) = default;
};

// A state of the map, kept as a realm.
struct MapRealm {
    int id = 0;        // the state's id on the map
    QString name;      // checked by the name rules; no two realms share one
    QString fullName;  // "Principality of Bleakia"; may be empty
    QString form;      // "Monarchy"; may be empty
    QString formName;  // "Principality"; may be empty
    QString capital;   // the capital's name; empty when it has none
    QString culture;   // the culture's name, "Dail (Human)"; may be empty
    QString colour;    // "#rrggbb" as the map writes it; empty: the palette's
    std::vector<std::size_t> neighbours;  // realm indices, ascending, never itself
    std::vector<MapRelation> relations;   // towards each realm, by realm index
    std::vector<MapCampaign> campaigns;   // in the map's order

    friend bool operator==(const MapRealm&, const MapRealm&) = default;
};

// What a map gives a world.
struct MapWorld {
    int year = 0;      // the map's current year, -10000..8241
    QString era;       // the era's name, "Rocleston Era"; may be empty
    QString eraShort;  // 1 to 6 letters or digits: the map's, or AC when it is not such
    // The states that exist, in id order (not the placeholder of entry 0,
    // nor removed states).
    std::vector<MapRealm> realms;
    // What was read otherwise than written (an era abbreviation that could
    // not be used), as messages naming the file.
    QStringList warnings;

    QStringList realmNames() const;

    friend bool operator==(const MapWorld&, const MapWorld&) = default;
};

} // namespace chronicle
