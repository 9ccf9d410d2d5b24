#pragma once
// Maps of Azgaar's Fantasy Map Generator made up for the tests and the
// benchmarks: any number of states, in both forms (.map and full JSON), with
// the bulk a real map carries (an SVG over many lines, the cells' lines,
// features, religions) so that reading one costs what reading a real one does.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace test_maps {

// The name of state `i` (from 1): unique, and fit to be a realm's name.
inline QString StateName(int i)
{
    static const char* const kStarts[] = {"Bleak", "Clif", "Dorn", "Ash", "Vel", "Mor", "Tarn", "Eld"};
    return QString::fromLatin1(kStarts[i % 8]) + QStringLiteral("ia ") + QString::number(i);
}

struct MadeMap {
    QJsonObject options;  // year, era, eraShort
    QJsonArray cultures;
    QJsonArray states;
    QJsonArray burgs;
    QJsonArray features;
    QJsonArray religions;
    int cells = 0;
};

// A map of `states` states (ids 1..states), each a neighbour of the next and
// of the one across the map; every tenth at war with the next, as a war
// going on written into both; `cells` cells of land.
inline MadeMap MakeMap(int states, int cells)
{
    MadeMap map;
    map.cells = cells;
    map.options = QJsonObject{{"year", 1008}, {"era", "Rocleston Era"}, {"eraShort", "RE"},
                              {"stateLabelsMode", "auto"}, {"winds", QJsonArray{225, 45, 225, 315, 135, 315}}};
    map.cultures.push_back(QJsonObject{{"name", "Wildlands"}, {"i", 0}, {"base", 1}});
    for (int i = 1; i <= 6; ++i)
        map.cultures.push_back(QJsonObject{{"name", QStringLiteral("Folk %1 (Human)").arg(i)}, {"i", i}, {"base", i},
                                           {"type", "Generic"}, {"color", "#8dd3c7"}, {"code", "Fo"}});
    map.burgs.push_back(QJsonObject{});
    const int towns = states * 5;
    for (int b = 1; b <= towns; ++b) {
        const bool capital = b <= states;
        map.burgs.push_back(QJsonObject{{"cell", b * 3}, {"x", b * 0.5}, {"y", b * 0.25},
                                        {"state", capital ? b : 1 + b % states}, {"i", b}, {"culture", 1 + b % 6},
                                        {"name", QStringLiteral("Town %1").arg(b)}, {"feature", 1},
                                        {"capital", capital ? 1 : 0}, {"port", b % 2}, {"population", 3.25}});
    }
    map.states.push_back(QJsonObject{{"i", 0}, {"name", "Neutrals"}, {"neighbors", QJsonArray{1}},
                                     {"diplomacy", QJsonArray{}}});
    const auto wrap = [states](int id) { return 1 + (id - 1 + states) % states; };
    for (int i = 1; i <= states; ++i) {
        QJsonArray diplomacy;
        for (int j = 0; j <= states; ++j)
            diplomacy.push_back(j == 0 || j == i ? QStringLiteral("x") : QStringLiteral("Neutral"));
        QJsonArray campaigns{QJsonObject{{"name", QStringLiteral("Old War %1").arg(i)}, {"start", 700 + i % 200},
                                         {"end", 705 + i % 200}}};
        const bool atWar = states > 1 && i % 10 == 1;
        const bool warred = states > 1 && wrap(i - 1) % 10 == 1 && wrap(i - 1) != i;
        if (atWar) {
            diplomacy[wrap(i + 1)] = QStringLiteral("Enemy");
            campaigns.push_back(QJsonObject{{"name", QStringLiteral("War %1").arg(i)}, {"start", 1004}, {"end", 1008}});
        }
        if (warred) {
            diplomacy[wrap(i - 1)] = QStringLiteral("Enemy");
            campaigns.push_back(QJsonObject{{"name", QStringLiteral("War of %1").arg(i)}, {"start", 1004}});
        }
        map.states.push_back(QJsonObject{
            {"i", i}, {"name", StateName(i)}, {"expansionism", 1.5}, {"capital", i}, {"type", "Generic"},
            {"center", i * 3}, {"culture", 1 + i % 6},
            {"coa", QJsonObject{{"t1", "gules"}, {"shield", "heater"}}},
            {"neighbors", QJsonArray{0, wrap(i - 1), wrap(i + 1), wrap(i + states / 2)}},
            {"diplomacy", diplomacy}, {"campaigns", campaigns}, {"form", "Monarchy"}, {"formName", "Kingdom"},
            {"fullName", QStringLiteral("Kingdom of %1").arg(StateName(i))}, {"color", "#66c2a5"},
            {"area", 1200}, {"cells", 40}, {"burgs", 5}, {"pole", QJsonArray{1.5, 2.5}}});
    }
    map.features.push_back(0);
    for (int f = 1; f <= cells / 50; ++f)
        map.features.push_back(QJsonObject{{"i", f}, {"land", f % 2 == 0}, {"border", false}, {"type", "island"},
                                           {"cells", 50}, {"firstCell", f * 50}, {"group", "isle"}});
    map.religions.push_back(QJsonObject{{"i", 0}, {"name", "No religion"}});
    for (int r = 1; r <= 8; ++r)
        map.religions.push_back(QJsonObject{{"i", r}, {"name", QStringLiteral("Faith %1").arg(r)}, {"culture", r % 6},
                                            {"type", "Organized"}, {"form", "Church"}, {"center", r * 7}});
    return map;
}

inline QByteArray Compact(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// A line of `count` small numbers, as the cells' lines of a .map are.
inline QByteArray NumberLine(int count, int salt)
{
    QByteArray line;
    line.reserve(count * 4);
    for (int c = 0; c < count; ++c) {
        if (c > 0)
            line += ',';
        line += QByteArray::number((c * 7 + salt) % 100);
    }
    return line;
}

// The map as a .map file: lines joined by CR LF, the SVG's own lines by LF.
inline QByteArray MapFileOf(const MadeMap& map)
{
    QByteArray svg = "<svg id=\"map\" width=\"960\" height=\"540\">\n<g id=\"viewbox\">\n";
    for (int p = 0; p < map.cells / 4; ++p) {
        svg += "<path id=\"cell" + QByteArray::number(p) + "\" d=\"M";
        for (int k = 0; k < 24; ++k)
            svg += QByteArray::number(p % 960) + "." + QByteArray::number(k) + "," + QByteArray::number(k * 3) + "L";
        svg += "Z\"/>\n";
    }
    svg += "</g></svg>";
    QByteArrayList lines;
    lines << "1.97.14|File can be loaded in azgaar.github.io/Fantasy-Map-Generator|2024-3-9|123|960|540|1";
    lines << "km|3|square|ft|2|\xC2\xB0" "C|2|100|0.2|#ffffff|99|99|1000|1|15|50|||100|" +
                 QJsonDocument(map.options).toJson(QJsonDocument::Compact) + "|Aldoria|0|default|0|1|50";
    lines << "{\"latT\":30}" << "#466eab|0,4|Marine" << "[]" << svg;
    lines << "{\"spacing\":5,\"cellsX\":100,\"cellsY\":100,\"points\":[[1,2]],\"features\":[0]}";
    for (int salt = 0; salt < 5; ++salt)
        lines << NumberLine(map.cells, salt);
    lines << Compact(map.features) << Compact(map.cultures) << Compact(map.states) << Compact(map.burgs);
    for (int salt = 5; salt < 18; ++salt)
        lines << NumberLine(map.cells, salt);
    lines << Compact(map.religions) << "[0]" << "English|3|9|4|0.1|" << "[]" << "" << "[]" << "[]";
    return lines.join("\r\n");
}

// The map as a full JSON export: the arrays under "pack", with its cells.
inline QByteArray FullJsonOf(const MadeMap& map)
{
    QJsonObject cells;
    for (const char* key : {"i", "h", "f", "t", "s", "pop", "culture", "burg", "state", "religion", "province"}) {
        QJsonArray values;
        for (int c = 0; c < map.cells; ++c)
            values.push_back(c % 97);
        cells.insert(QLatin1StringView(key), values);
    }
    QJsonArray neighbours;
    for (int c = 0; c < map.cells; ++c)
        neighbours.push_back(QJsonArray{c + 1, c + 2, c + 3, c + 4, c + 5, c + 6});
    cells.insert(QLatin1StringView("c"), neighbours);
    const QJsonObject pack{{"cells", cells},         {"features", map.features}, {"cultures", map.cultures},
                           {"burgs", map.burgs},     {"states", map.states},     {"provinces", QJsonArray{0}},
                           {"religions", map.religions}, {"rivers", QJsonArray{}}, {"markers", QJsonArray{}}};
    const QJsonObject root{
        {"info", QJsonObject{{"version", "1.108.0"}, {"mapName", "Aldoria"}, {"seed", "123"}}},
        {"settings", QJsonObject{{"options", map.options}, {"mapName", "Aldoria"}}},
        {"pack", pack},
        {"grid", QJsonObject{{"spacing", 5}}},
        {"notes", QJsonArray{}}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace test_maps
