#include "chronicle/map_parts.h"

#include <QJsonDocument>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace chronicle::map_parts {

void Refuse(const QString& text)
{
    throw MapFault{text};
}

QString NotAMap(const QString& fileName)
{
    return QStringLiteral("%1 is not a map of Azgaar's Fantasy Map Generator (a .map file or its full JSON export)")
        .arg(fileName);
}

namespace {

const QLatin1StringView kNeighbours("neighbors");
const QLatin1StringView kDiplomacy("diplomacy");

bool HasKeys(const QJsonValue& entry, std::initializer_list<QLatin1StringView> keys,
             std::initializer_list<QLatin1StringView> without = {})
{
    if (!entry.isObject())
        return false;
    const QJsonObject object = entry.toObject();
    return std::all_of(keys.begin(), keys.end(), [&](QLatin1StringView key) { return object.contains(key); }) &&
           std::none_of(without.begin(), without.end(), [&](QLatin1StringView key) { return object.contains(key); });
}

// Whether some entry of the array has the keys (and not those of `without`):
// the placeholders of entry 0 and removed entries may lack them.
bool SomeEntryHas(const QJsonArray& array, std::initializer_list<QLatin1StringView> keys,
                  std::initializer_list<QLatin1StringView> without = {})
{
    return std::any_of(array.begin(), array.end(),
                       [&](const QJsonValue& entry) { return HasKeys(entry, keys, without); });
}

bool IsStates(const QJsonArray& array)
{
    return SomeEntryHas(array, {kNeighbours, kDiplomacy});
}

bool IsBurgs(const QJsonArray& array)
{
    return SomeEntryHas(array, {QLatin1StringView("state"), QLatin1StringView("capital")}, {kNeighbours});
}

bool IsCultures(const QJsonArray& array)
{
    return SomeEntryHas(array, {QLatin1StringView("base")}, {kNeighbours, QLatin1StringView("capital")});
}

// The options of line 2 of a .map: the field that is a JSON object with the
// year (a "|" inside one of its texts splits it; the fields are joined again
// until it reads whole).
std::optional<QJsonObject> OptionsOfSettings(QByteArrayView line)
{
    std::vector<qsizetype> bars;
    for (qsizetype at = line.indexOf('|'); at >= 0; at = line.indexOf('|', at + 1))
        bars.push_back(at);
    bars.push_back(line.size());
    std::optional<QJsonObject> first;
    qsizetype start = 0;
    for (std::size_t field = 0; field < bars.size(); start = bars[field] + 1, ++field) {
        if (start >= line.size() || line[start] != '{')
            continue;
        for (std::size_t end = field; end < bars.size(); ++end) {
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(line.sliced(start, bars[end] - start).toByteArray(), &error);
            if (error.error != QJsonParseError::NoError || !document.isObject())
                continue;
            const QJsonObject object = document.object();
            if (object.contains(QLatin1StringView("year")))
                return object;
            if (!first)
                first = object;
            break;
        }
    }
    return first;
}

// A scan of JSON text that finds where values lie without building them:
// it follows strings and nesting only, so that the bulk of an export (its
// cells) is passed over at the speed of reading it.
class JsonScan {
public:
    JsonScan(QByteArrayView bytes, const QString& fileName) : bytes_(bytes), file_(fileName) {}

    qsizetype skipBlanks(qsizetype at) const
    {
        while (at < bytes_.size() && (bytes_[at] == ' ' || bytes_[at] == '\n' || bytes_[at] == '\r' || bytes_[at] == '\t'))
            ++at;
        return at;
    }

    // The end of the string that starts at `at` (its opening quote).
    qsizetype skipString(qsizetype at) const
    {
        for (qsizetype next = at + 1;;) {
            const void* quote = std::memchr(bytes_.data() + next, '"', static_cast<std::size_t>(bytes_.size() - next));
            if (!quote)
                cutShort();
            const qsizetype found = static_cast<const char*>(quote) - bytes_.data();
            qsizetype backslashes = 0;
            while (found - backslashes - 1 > at && bytes_[found - backslashes - 1] == '\\')
                ++backslashes;
            if (backslashes % 2 == 0)
                return found + 1;
            next = found + 1;
        }
    }

    // The end of the value that starts at `at`.
    qsizetype skipValue(qsizetype at) const
    {
        if (at >= bytes_.size())
            cutShort();
        const char first = bytes_[at];
        if (first == '"')
            return skipString(at);
        if (first != '{' && first != '[') {
            while (at < bytes_.size() && !std::strchr(",}] \n\r\t", bytes_[at]))
                ++at;
            return at;
        }
        qsizetype depth = 0;
        for (; at < bytes_.size(); ++at) {
            const char c = bytes_[at];
            if (c == '"') {
                at = skipString(at) - 1;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return at + 1;
            }
        }
        cutShort();
    }

    // The members of the object that starts at `at`: for each, `member(key,
    // start of its value)` gives the end of the value. Returns the end of
    // the object.
    template<typename Member>
    qsizetype object(qsizetype at, Member&& member) const
    {
        if (at >= bytes_.size() || bytes_[at] != '{')
            Refuse(NotAMap(file_));
        at = skipBlanks(at + 1);
        if (at < bytes_.size() && bytes_[at] == '}')
            return at + 1;
        for (;;) {
            if (at >= bytes_.size() || bytes_[at] != '"')
                malformed(at);
            const qsizetype keyEnd = skipString(at);
            const QByteArrayView key = bytes_.sliced(at + 1, keyEnd - at - 2);
            at = skipBlanks(keyEnd);
            if (at >= bytes_.size() || bytes_[at] != ':')
                malformed(at);
            at = skipBlanks(member(key, skipBlanks(at + 1)));
            if (at < bytes_.size() && bytes_[at] == '}')
                return at + 1;
            if (at >= bytes_.size() || bytes_[at] != ',')
                malformed(at);
            at = skipBlanks(at + 1);
        }
    }

    // The value at `begin..end`, parsed.
    QJsonDocument parse(qsizetype begin, qsizetype end) const
    {
        QJsonParseError error{};
        QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromRawData(bytes_.data() + begin, end - begin), &error);
        if (error.error != QJsonParseError::NoError)
            malformed(begin + error.offset, error.errorString());
        return document;
    }

    [[noreturn]] void cutShort() const
    {
        Refuse(QStringLiteral("%1 is not whole JSON (it ends inside a value): the file is damaged or cut short")
                   .arg(file_));
    }

    [[noreturn]] void malformed(qsizetype at, const QString& what = QStringLiteral("unexpected character")) const
    {
        if (at >= bytes_.size())
            cutShort();
        Refuse(QStringLiteral("%1 is not whole JSON (%2 at byte %3): the file is damaged or cut short")
                   .arg(file_, what)
                   .arg(at));
    }

private:
    QByteArrayView bytes_;
    const QString& file_;
};

} // namespace

// The parts of a .map file: its lines after the first two and outside the
// SVG are read only when they may be one of the three arrays (they start
// with "[" and hold the keys of its entries), and only those are parsed.
MapParts PartsOfMapFile(QByteArrayView bytes, const QString& fileName)
{
    MapParts parts;
    bool states = false;
    bool burgs = false;
    bool cultures = false;
    int damaged = 0;  // the first line that may be an array but is not whole JSON
    int number = 0;
    for (qsizetype at = 0; at < bytes.size() && !(states && burgs && cultures);) {
        const char* begin = bytes.data() + at;
        const void* found = std::memchr(begin, '\n', static_cast<std::size_t>(bytes.size() - at));
        const qsizetype end = found ? static_cast<const char*>(found) - bytes.data() : bytes.size();
        QByteArrayView line = bytes.sliced(at, end - at);
        if (line.endsWith('\r'))
            line.chop(1);
        at = end + 1;
        ++number;

        if (number == 1) {
            // VERSION|notice|DATE|SEED|WIDTH|HEIGHT|ID
            const qsizetype bar = line.indexOf('|');
            if (bar <= 0 || bar > 16 || !std::isdigit(static_cast<unsigned char>(line[0])))
                Refuse(NotAMap(fileName));
            continue;
        }
        if (number == 2) {
            if (std::optional<QJsonObject> options = OptionsOfSettings(line))
                parts.options = std::move(*options);
            continue;
        }
        // The map's SVG is passed over whole: a text in it may look like
        // anything.
        if (line.startsWith("<svg")) {
            const qsizetype close = bytes.indexOf("</svg>", begin - bytes.data());
            const qsizetype after = close < 0 ? bytes.size() : bytes.indexOf('\n', close);
            const qsizetype stop = after < 0 ? bytes.size() : after;
            if (stop > end)
                number += static_cast<int>(std::count(bytes.data() + end, bytes.data() + stop, '\n'));
            at = std::max(at, stop + 1);
            continue;
        }
        if (line.isEmpty() || line[0] != '[')
            continue;
        // Each key is looked for only as long as the line may still be that
        // array.
        const bool maybeStates = !states && line.contains("\"neighbors\":") && line.contains("\"diplomacy\":");
        const bool maybeBurgs =
            !maybeStates && !burgs && line.contains("\"capital\":") && line.contains("\"state\":");
        const bool maybeCultures = !maybeStates && !maybeBurgs && !cultures && line.contains("\"base\":");
        if (!maybeStates && !maybeBurgs && !maybeCultures)
            continue;
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromRawData(line.data(), line.size()), &error);
        if (error.error != QJsonParseError::NoError || !document.isArray()) {
            if (!damaged)
                damaged = number;
            continue;
        }
        QJsonArray array = document.array();
        if (maybeStates && IsStates(array)) {
            parts.states = std::move(array);
            states = true;
        } else if (maybeBurgs && IsBurgs(array)) {
            parts.burgs = std::move(array);
            burgs = true;
        } else if (maybeCultures && IsCultures(array)) {
            parts.cultures = std::move(array);
            cultures = true;
        }
    }
    if (number < 2)
        Refuse(NotAMap(fileName));
    if (!states || !burgs || !cultures) {
        const QString missing = !states ? QStringLiteral("states") : !burgs ? QStringLiteral("burgs") : QStringLiteral("cultures");
        if (damaged)
            Refuse(QStringLiteral("%1: line %2 is not whole JSON and no line holds the %3: the file is damaged or cut short")
                       .arg(fileName)
                       .arg(damaged)
                       .arg(missing));
        Refuse(QStringLiteral("%1: no line holds the %2: not a map of Azgaar's Fantasy Map Generator, or cut short")
                   .arg(fileName, missing));
    }
    return parts;
}

// Only the settings and the three arrays are parsed; the rest is scanned.
MapParts PartsOfJson(QByteArrayView bytes, const QString& fileName)
{
    const JsonScan scan(bytes, fileName);
    std::pair<qsizetype, qsizetype> settings{-1, -1};
    // The arrays under "pack", and under "cells" as older exports have them.
    std::pair<qsizetype, qsizetype> arrays[2][3] = {{{-1, -1}, {-1, -1}, {-1, -1}}, {{-1, -1}, {-1, -1}, {-1, -1}}};
    const auto arraysOf = [&](std::pair<qsizetype, qsizetype>* found) {
        return [&scan, found](QByteArrayView key, qsizetype at) {
            const qsizetype end = scan.skipValue(at);
            const int which = key == "states" ? 0 : key == "burgs" ? 1 : key == "cultures" ? 2 : -1;
            if (which >= 0)
                found[which] = {at, end};
            return end;
        };
    };
    const qsizetype end = scan.object(scan.skipBlanks(0), [&](QByteArrayView key, qsizetype at) {
        if (key == "settings") {
            settings = {at, scan.skipValue(at)};
            return settings.second;
        }
        for (const auto& [name, found] : {std::pair{"pack", arrays[0]}, std::pair{"cells", arrays[1]}}) {
            if (key == name && at < bytes.size() && bytes[at] == '{')
                return scan.object(at, arraysOf(found));
        }
        return scan.skipValue(at);
    });
    if (scan.skipBlanks(end) != bytes.size())
        scan.malformed(scan.skipBlanks(end), QStringLiteral("more after the end"));

    const auto* found = arrays[0][0].first >= 0 ? arrays[0] : arrays[1];
    if (found[0].first < 0 || settings.first < 0)
        Refuse(NotAMap(fileName));
    MapParts parts;
    parts.options = scan.parse(settings.first, settings.second).object().value(QLatin1StringView("options")).toObject();
    QJsonArray* targets[] = {&parts.states, &parts.burgs, &parts.cultures};
    for (int i = 0; i < 3; ++i) {
        if (found[i].first >= 0)
            *targets[i] = scan.parse(found[i].first, found[i].second).array();
    }
    if (parts.states.isEmpty())
        Refuse(NotAMap(fileName));
    return parts;
}

} // namespace chronicle::map_parts
