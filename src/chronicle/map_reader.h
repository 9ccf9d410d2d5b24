#pragma once
// Reading a map of Azgaar's Fantasy Map Generator: its saved .map file, or its
// full JSON export.

#include "chronicle/map_world.h"

#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <optional>
#include <variant>

namespace chronicle {

// The largest map file read, in bytes: far above the maps the generator
// makes (tens of megabytes), and a bound on what a wrong file can take.
inline constexpr qint64 kLargestMapFile = 1024LL * 1024 * 1024;

// The world of the map in `bytes`, or what is wrong with it, as a message
// that starts with `fileName` and names the state's id where there is one.
//
// A .map file: line 1 "VERSION|...", line 2 the settings separated by "|",
// one of them the JSON object of the options (year, era, eraShort); then the
// SVG over many lines, which is not parsed, and one JSON array per line. The
// arrays of the states, the burgs and the cultures are found by the keys of
// their entries (a state has "neighbors" and "diplomacy", a burg "state" and
// "capital", a culture "base"), never by their place or their first entry's
// name. Lines end in LF or CR LF.
// A full JSON export: one object; the arrays under "pack" (under "cells" in
// older exports), the options under "settings".
//
// Refused: what is no map (empty, an HTML page, other JSON), a file cut
// short, a state with no name, a name that breaks the name rules, two states
// of one name, a neighbour, capital, culture or side of a campaign that
// points nowhere, a campaign without a name or a start year, no state at
// all, a year missing or outside -10000..8241. An era abbreviation that is
// not 1 to 6 letters or digits becomes AC with a warning; a colour that is
// not "#RRGGBB" (a fill pattern) is left empty.
std::variant<MapWorld, QString> ReadMap(QByteArrayView bytes, const QString& fileName);

// Reads the map file at `path` (shown as given in messages). `cancelled`,
// when given and set, stops the reading.
std::variant<MapWorld, QString> LoadMapFile(const QString& path, const std::atomic<bool>* cancelled = nullptr);

// The BLAKE2b-256 digest of the map file's bytes, as 64 lower-case
// hexadecimal digits; none when it cannot be read.
std::optional<QString> MapFileDigest(const QString& path);
// Whether a text is such a digest (digits in either case).
bool IsMapDigest(QStringView text);

} // namespace chronicle
