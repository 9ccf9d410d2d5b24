#pragma once
// Where a map file keeps what a world is made from: found, and only that
// parsed. For the map reader only.

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace chronicle::map_parts {

// Why the map cannot be read; thrown to the top of the reading.
struct MapFault {
    QString text;
};

[[noreturn]] void Refuse(const QString& text);

// The message for a file that is no map.
QString NotAMap(const QString& fileName);

// The three arrays a world is made from, and the options with the year.
struct MapParts {
    QJsonObject options;
    QJsonArray states;
    QJsonArray burgs;
    QJsonArray cultures;
};

// The parts of a .map file: the options of line 2, and the arrays found by
// the keys of their entries on the lines after the SVG.
MapParts PartsOfMapFile(QByteArrayView bytes, const QString& fileName);

// The parts of a full JSON export: "settings" and the arrays under "pack"
// (or under "cells", as older exports keep them).
MapParts PartsOfJson(QByteArrayView bytes, const QString& fileName);

} // namespace chronicle::map_parts
