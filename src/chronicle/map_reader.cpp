/*
 * Turns the bytes of a generator map into a MapWorld, or into one message saying why it cannot be
 * read. ReadMap strips a byte-order mark, refuses empty and gzip input, picks the JSON or the .map
 * parser by the first non-space byte, and hands the parts to WorldMaker. Each refusal goes through
 * Refuse as a MapFault, which ReadMap catches and returns as the message. WorldMaker reads the
 * year, makes one realm per kept state, checks that names differ, and only then links neighbours,
 * relations and campaigns, since those hold realm indices; pairWars runs last because it reads
 * every realm's relations and campaigns.
 */
#include "chronicle/map_reader.h"

#include "chronicle/map_parts.h"

#include "engine/calendar.h"
#include "engine/name_rules.h"
#include "platform/file_reading.h"

#include <QCborArray>
#include <QCborValue>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace chronicle {

QString MapRelationName(MapRelation relation)
{
    switch (relation) {
    // None, like any value outside the enum, falls out of the switch to the empty string.
    case MapRelation::None: break;
    case MapRelation::Ally: return QStringLiteral("Ally");
    case MapRelation::Friendly: return QStringLiteral("Friendly");
    case MapRelation::Neutral: return QStringLiteral("Neutral");
    case MapRelation::Suspicion: return QStringLiteral("Suspicion");
    case MapRelation::Rival: return QStringLiteral("Rival");
    case MapRelation::Unknown: return QStringLiteral("Unknown");
    case MapRelation::Suzerain: return QStringLiteral("Suzerain");
    case MapRelation::Vassal: return QStringLiteral("Vassal");
    case MapRelation::Enemy: return QStringLiteral("Enemy");
    }
    return {};
}

MapRelation MapRelationNamed(QStringView name)
{
    // Every relation but None, so a name that matches none of them comes back as None.
    static constexpr MapRelation kRelations[] = {
        MapRelation::Ally,    MapRelation::Friendly, MapRelation::Neutral, MapRelation::Suspicion, MapRelation::Rival,
        MapRelation::Unknown, MapRelation::Suzerain, MapRelation::Vassal,  MapRelation::Enemy,
    };
    for (const MapRelation relation : kRelations) {
        if (name == MapRelationName(relation))
            return relation;
    }
    return MapRelation::None;
}

QStringList MapWorld::realmNames() const
{
    // In realm order, so position i is realm index i, the index that neighbours, relations and
    // campaign sides use.
    QStringList names;
    names.reserve(static_cast<qsizetype>(realms.size()));
    for (const MapRealm& realm : realms)
        names.push_back(realm.name);
    return names;
}

namespace {

using map_parts::MapParts;
using map_parts::Refuse;

// The keys as the map spells them.
const QLatin1StringView kNeighbours("neighbors");
const QLatin1StringView kDiplomacy("diplomacy");

// A whole number written as a JSON number (or, where `text` allows, as a
// string of one) within -limit..limit; nothing otherwise.
std::optional<long long> WholeNumber(const QJsonValue& value, long long limit, bool text = false)
{
    // For example 1450 and, with `text`, " 1450 " give 1450; 3.5, NaN, infinity, "12a" and 2e9
    // with a limit of 1e9 give nothing.
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (text && value.isString()) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // The bound is checked on the double before the cast, so the cast always lands inside long
    // long.
    if (!std::isfinite(number) || number != std::floor(number) || std::fabs(number) > static_cast<double>(limit))
        return std::nullopt;
    return static_cast<long long>(number);
}

// A value of the map as a message shows it.
QString Shown(const QJsonValue& value)
{
    if (value.isString())
        return u'"' + engine::VisibleStart(value.toString()) + u'"';
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isArray())
        return QStringLiteral("an array");
    return value.isObject() ? QStringLiteral("an object") : QStringLiteral("null");
}

// The relation a value of a state's diplomacy names.
MapRelation RelationOf(const QCborValue& value)
{
    // The relations most states have with most others first.
    static const std::vector<std::pair<QCborValue, MapRelation>> kNamed = [] {
        std::vector<std::pair<QCborValue, MapRelation>> named;
        for (const MapRelation r : {MapRelation::Neutral, MapRelation::Unknown, MapRelation::Suspicion,
                                    MapRelation::Friendly, MapRelation::Rival, MapRelation::Ally, MapRelation::Enemy,
                                    MapRelation::Vassal, MapRelation::Suzerain})
            named.emplace_back(QCborValue(MapRelationName(r)), r);
        return named;
    }();
    // Numbers, nulls and other non-strings are no relation.
    if (!value.isString())
        return MapRelation::None;
    for (const auto& [name, relation] : kNamed) {
        if (value == name)
            return relation;
    }
    return MapRelation::None;
}

// A colour the views can use: "#RRGGBB".
bool IsColour(const QString& text)
{
    if (text.size() != 7 || text[0] != u'#')
        return false;
    // Only ASCII reaches std::isxdigit, which keeps its argument in range; "#1a2B3c" passes, while
    // "url(#hatch)" already fails on its length.
    return std::all_of(text.begin() + 1, text.end(),
                       [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); });
}

// Turns the parts into the world, checking what a world needs.
class WorldMaker {
public:
    // Only references are kept, so the parts and the file name must outlive make(), as ReadMap's
    // locals do.
    WorldMaker(const MapParts& parts, const QString& fileName) : parts_(parts), file_(fileName) {}

    // make() moves world_ out at its end, so one maker serves one call.
    MapWorld make()
    {
        readYear();
        const qsizetype count = parts_.states.size();
        // index_ maps a state id to its realm; state 0 is the placeholder and stays -1. For states
        // [placeholder, A, removed, B] it ends as [-1, 0, -1, 1].
        index_.assign(static_cast<std::size_t>(count), -1);
        // The realms first, so that neighbours and relations can name them.
        for (qsizetype id = 1; id < count; ++id) {
            const QJsonValue entry = parts_.states[id];
            if (!entry.isObject())
                Refuse(QStringLiteral("%1: state %2 is not an object").arg(file_).arg(id));
            const QJsonObject state = entry.toObject();
            // A removed state keeps -1, so neighbours, relations and campaign sides that name it
            // read as nothing.
            if (state.value(QLatin1StringView("removed")).toBool())
                continue;
            index_[static_cast<std::size_t>(id)] = static_cast<qsizetype>(world_.realms.size());
            world_.realms.push_back(realmOf(static_cast<int>(id), state));
        }
        if (world_.realms.empty())
            Refuse(QStringLiteral("%1: the map has no state: a world needs at least one realm").arg(file_));
        // Name to state id, so the message can give both ids; the first holder of a name is the
        // one reported.
        QHash<QString, int> named;
        for (const MapRealm& realm : world_.realms) {
            if (const auto other = named.constFind(realm.name); other != named.cend())
                Refuse(QStringLiteral("%1: states %2 and %3 are both named \"%4\": each realm needs a name of its own")
                           .arg(file_)
                           .arg(*other)
                           .arg(realm.id)
                           .arg(realm.name));
            named.insert(realm.name, realm.id);
        }
        // realm.id is the state's position in the states array, so the state object is found again
        // by it.
        for (MapRealm& realm : world_.realms)
            link(realm, parts_.states[realm.id].toObject());
        pairWars();
        return std::move(world_);
    }

private:
    // The year may be written as a number or as a string of one; it is read within a billion
    // first, then held to -10000..8241.
    void readYear()
    {
        const QJsonValue year = parts_.options.value(QLatin1StringView("year"));
        if (year.isUndefined())
            Refuse(QStringLiteral("%1: the map's settings give no year").arg(file_));
        const std::optional<long long> number = WholeNumber(year, 1000000000, true);
        if (!number || *number < -10000 || *number > 8241)
            Refuse(QStringLiteral("%1: the map's year %2 is not a whole number from -10000 to 8241").arg(file_, Shown(year)));
        world_.year = static_cast<int>(*number);

        // An era that breaks the name rules is dropped without a warning, unlike the abbreviation
        // below.
        world_.era = parts_.options.value(QLatin1StringView("era")).toString().trimmed();
        if (engine::NameFault(world_.era))
            world_.era.clear();
        const QString eraShort = parts_.options.value(QLatin1StringView("eraShort")).toString();
        world_.eraShort = eraShort;
        // Any abbreviation failing the rule, the empty one included, becomes "AC" and adds a
        // warning instead of refusing the map.
        if (!engine::IsShortLetterName(eraShort)) {
            world_.eraShort = QStringLiteral("AC");
            world_.warnings.push_back(QStringLiteral("%1: the era abbreviation \"%2\" is not 1 to 6 letters or "
                                                     "digits: years from 0 on are labelled AC")
                                          .arg(file_, engine::VisibleStart(eraShort)));
        }
    }

    // A text of a state shown beside its name: empty, or fit to be a name.
    QString shownText(int id, const QString& what, const QJsonValue& value) const
    {
        const QString text = value.toString();
        // Blank or whitespace-only text is simply absent; other text is kept untrimmed and must
        // pass the name rules.
        if (text.trimmed().isEmpty())
            return {};
        if (const std::optional<QString> fault = engine::NameFault(text))
            Refuse(QStringLiteral("%1: state %2: %3 \"%4\" %5").arg(file_).arg(id).arg(what, engine::VisibleStart(text), *fault));
        return text;
    }

    // The entry `index` of an array of the map that a state points into; none
    // for 0, the placeholder.
    std::optional<QJsonObject> pointed(int id, const QJsonValue& value, const QJsonArray& array,
                                       const QString& what, const QString& among) const
    {
        // A state with no such key, or null, points nowhere without a fault.
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        const std::optional<long long> index = WholeNumber(value, 1000000000);
        // With five burgs, a capital of 7, -1 or 2.5 is refused with "0 to 4" in the message.
        if (!index || *index < 0 || *index >= array.size())
            Refuse(QStringLiteral("%1: state %2: its %3 %4 is not one of the map's %5 (0 to %6)")
                       .arg(file_)
                       .arg(id)
                       .arg(what, Shown(value), among)
                       .arg(array.size() - 1));
        if (*index == 0)
            return std::nullopt;
        // An entry that is no object gives an empty one, whose missing name then shows as empty.
        return array[*index].toObject();
    }

    MapRealm realmOf(int id, const QJsonObject& state) const
    {
        MapRealm realm;
        realm.id = id;
        const QJsonValue name = state.value(QLatin1StringView("name"));
        // Unlike the other texts, the name is required and is checked even when blank.
        if (!name.isString())
            Refuse(QStringLiteral("%1: state %2 has no name").arg(file_).arg(id));
        realm.name = name.toString();
        if (const std::optional<QString> fault = engine::NameFault(realm.name))
            Refuse(QStringLiteral("%1: state %2: the name \"%3\" %4").arg(file_).arg(id).arg(engine::VisibleStart(realm.name), *fault));
        realm.fullName = shownText(id, QStringLiteral("the full name"), state.value(QLatin1StringView("fullName")));
        realm.form = shownText(id, QStringLiteral("the form"), state.value(QLatin1StringView("form")));
        realm.formName = shownText(id, QStringLiteral("the form's name"), state.value(QLatin1StringView("formName")));
        if (const std::optional<QJsonObject> burg =
                pointed(id, state.value(QLatin1StringView("capital")), parts_.burgs, QStringLiteral("capital"),
                        QStringLiteral("burgs")))
            realm.capital = shownText(id, QStringLiteral("the capital's name"), burg->value(QLatin1StringView("name")));
        if (const std::optional<QJsonObject> culture =
                pointed(id, state.value(QLatin1StringView("culture")), parts_.cultures, QStringLiteral("culture"),
                        QStringLiteral("cultures")))
            realm.culture = shownText(id, QStringLiteral("the culture's name"), culture->value(QLatin1StringView("name")));
        const QString colour = state.value(QLatin1StringView("color")).toString();
        // A colour that fails the test, such as a fill pattern, leaves realm.colour empty.
        if (IsColour(colour))
            realm.colour = colour;
        return realm;
    }

    // The realm index of a state's id as the map writes it: nothing for 0
    // and removed states; refused when it points nowhere.
    std::optional<std::size_t> realmOfId(int id, const QJsonValue& value, const QString& what) const
    {
        const std::optional<long long> other = WholeNumber(value, 1000000000);
        // With four states, 0 to 3 are accepted, and 0 or a removed state then gives nothing.
        if (!other || *other < 0 || *other >= static_cast<long long>(index_.size()))
            Refuse(QStringLiteral("%1: state %2: %3 %4 is not one of the map's states (0 to %5)")
                       .arg(file_)
                       .arg(id)
                       .arg(what, Shown(value))
                       .arg(index_.size() - 1));
        const qsizetype index = index_[static_cast<std::size_t>(*other)];
        if (index < 0)
            return std::nullopt;
        return static_cast<std::size_t>(index);
    }

    // Neighbours, relations and campaigns, which name other states.
    void link(MapRealm& realm, const QJsonObject& state) const
    {
        // The realm's own index, used to drop a state naming itself as neighbour or relation.
        const std::size_t self = static_cast<std::size_t>(index_[static_cast<std::size_t>(realm.id)]);
        for (const QJsonValue neighbour : state.value(kNeighbours).toArray()) {
            const std::optional<std::size_t> other = realmOfId(realm.id, neighbour, QStringLiteral("the neighbour"));
            if (other && *other != self)
                realm.neighbours.push_back(*other);
        }
        // Sorted and made unique, so a neighbour listed twice is kept once.
        std::sort(realm.neighbours.begin(), realm.neighbours.end());
        realm.neighbours.erase(std::unique(realm.neighbours.begin(), realm.neighbours.end()), realm.neighbours.end());

        // A map of N states writes N * N relations: read as CBOR, the same
        // data, they are compared where they lie instead of copied out.
        realm.relations.assign(world_.realms.size(), MapRelation::None);
        // Relations are stored by realm index, so removed states and the placeholder have no slot.
        const QCborArray diplomacy = QCborArray::fromJsonArray(state.value(kDiplomacy).toArray());
        // A shorter diplomacy array leaves the rest as None; entries past the last state are
        // ignored.
        const qsizetype written = std::min<qsizetype>(diplomacy.size(), static_cast<qsizetype>(index_.size()));
        // Starting at 1 skips the placeholder; the realm's own entry is skipped below.
        for (qsizetype id = 1; id < written; ++id) {
            const qsizetype other = index_[static_cast<std::size_t>(id)];
            if (other >= 0 && static_cast<std::size_t>(other) != self)
                realm.relations[static_cast<std::size_t>(other)] = RelationOf(diplomacy.at(id));
        }

        const QJsonArray campaigns = state.value(QLatin1StringView("campaigns")).toArray();
        for (qsizetype i = 0; i < campaigns.size(); ++i)
            realm.campaigns.push_back(campaignOf(realm.id, i, campaigns[i].toObject()));
    }

    MapCampaign campaignOf(int id, qsizetype number, const QJsonObject& entry) const
    {
        MapCampaign campaign;
        const QJsonValue name = entry.value(QLatin1StringView("name"));
        if (!name.isString())
            Refuse(QStringLiteral("%1: state %2: campaign %3 has no name").arg(file_).arg(id).arg(number + 1));
        campaign.name = name.toString();
        if (const std::optional<QString> fault = engine::NameFault(campaign.name))
            Refuse(QStringLiteral("%1: state %2: the campaign \"%3\" %4")
                       .arg(file_)
                       .arg(id)
                       .arg(engine::VisibleStart(campaign.name), *fault));
        // Missing or null gives no year; anything else must be a whole number within
        // ±engine::kLatestStart, as a number or a string.
        const auto year = [&](QLatin1StringView key, const QString& what) -> std::optional<int> {
            const QJsonValue value = entry.value(key);
            if (value.isUndefined() || value.isNull())
                return std::nullopt;
            const std::optional<long long> read = WholeNumber(value, engine::kLatestStart, true);
            if (!read)
                Refuse(QStringLiteral("%1: state %2: the campaign \"%3\" has %4 %5, which is no whole number from %6 to %7")
                           .arg(file_)
                           .arg(id)
                           .arg(campaign.name, what, Shown(value))
                           .arg(-engine::kLatestStart)
                           .arg(engine::kLatestStart));
            return static_cast<int>(*read);
        };
        const std::optional<int> start = year(QLatin1StringView("start"), QStringLiteral("the start"));
        // The start is required, the end is optional.
        if (!start)
            Refuse(QStringLiteral("%1: state %2: the campaign \"%3\" has no start year").arg(file_).arg(id).arg(campaign.name));
        campaign.start = *start;
        campaign.end = year(QLatin1StringView("end"), QStringLiteral("the end"));
        // Each side is a realm index, or nothing when it is 0 or a removed state; a side that
        // points nowhere is refused.
        for (const auto& [key, side] : {std::pair{QLatin1StringView("attacker"), &campaign.attacker},
                                        std::pair{QLatin1StringView("defender"), &campaign.defender}}) {
            const QJsonValue value = entry.value(key);
            if (!value.isUndefined() && !value.isNull())
                *side = realmOfId(id, value, QStringLiteral("the %1 of the campaign \"%2\"").arg(key, campaign.name));
        }
        return campaign;
    }

    // The other side of each campaign: the side the map names, or for a war
    // going on at the map's year, the campaign of a realm at war with it that
    // began the same year and goes on too.
    void pairWars()
    {
        std::vector<MapRealm>& realms = world_.realms;
        for (std::size_t a = 0; a < realms.size(); ++a) {
            for (MapCampaign& campaign : realms[a].campaigns) {
                // A realm named as neither side leaves `other` unset for the second pass to fill.
                if (campaign.attacker == a)
                    campaign.other = campaign.defender;
                else if (campaign.defender == a)
                    campaign.other = campaign.attacker;
                // A campaign against itself or with no other side gets no partner.
                if (!campaign.other || *campaign.other == a)
                    continue;
                const std::vector<MapCampaign>& theirs = realms[*campaign.other].campaigns;
                for (std::size_t c = 0; c < theirs.size(); ++c) {
                    // The partner is the other realm's campaign with the same name, start and
                    // sides; if none matches, `other` is set but otherCampaign stays unset.
                    if (theirs[c].name == campaign.name && theirs[c].start == campaign.start &&
                        theirs[c].attacker == campaign.attacker && theirs[c].defender == campaign.defender) {
                        campaign.otherCampaign = c;
                        break;
                    }
                }
            }
        }
        const auto unpaired = [&](const MapCampaign& campaign) {
            // Only campaigns with no named sides, still going on at the map's year, are paired by
            // guess.
            return !campaign.other && !campaign.attacker && !campaign.defender && campaign.goingOn(world_.year);
        };
        for (std::size_t a = 0; a < realms.size(); ++a) {
            for (std::size_t c = 0; c < realms[a].campaigns.size(); ++c) {
                MapCampaign& campaign = realms[a].campaigns[c];
                if (!unpaired(campaign))
                    continue;
                // Only later realms are searched, so each pair of realms is tried once; enmity
                // written by either side is enough.
                for (std::size_t b = a + 1; b < realms.size() && !campaign.other; ++b) {
                    if (realms[a].relations[b] != MapRelation::Enemy && realms[b].relations[a] != MapRelation::Enemy)
                        continue;
                    for (std::size_t d = 0; d < realms[b].campaigns.size(); ++d) {
                        MapCampaign& theirs = realms[b].campaigns[d];
                        // The first such campaign of the enemy with the same start wins; both are
                        // linked to each other, so neither can be taken again. For realms 0 and 2
                        // at war since 1448, 0's campaign gets other 2 and 2's gets other 0.
                        if (unpaired(theirs) && theirs.start == campaign.start) {
                            campaign.other = b;
                            campaign.otherCampaign = d;
                            theirs.other = a;
                            theirs.otherCampaign = c;
                            break;
                        }
                    }
                }
            }
        }
    }

    const MapParts& parts_;
    const QString& file_;
    MapWorld world_;
    std::vector<qsizetype> index_;  // by state id: the realm's index, or -1
};

} // namespace

std::variant<MapWorld, QString> ReadMap(QByteArrayView bytes, const QString& fileName)
{
    try {
        // The UTF-8 byte-order mark is dropped so that the tests below see the first real byte.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        if (bytes.trimmed().isEmpty())
            Refuse(QStringLiteral("%1 is empty: not a map").arg(fileName));
        // The two bytes that open every gzip stream.
        if (bytes.startsWith("\x1F\x8B"))
            Refuse(QStringLiteral("%1 is compressed (gzip): unpack it first, as in gzip -dc %1 > unpacked.map")
                       .arg(fileName));
        // A leading '{' after spaces means a full JSON export; anything else is read as a .map
        // file.
        const MapParts parts =
            bytes.trimmed().startsWith('{') ? map_parts::PartsOfJson(bytes, fileName)
                                             : map_parts::PartsOfMapFile(bytes, fileName);
        return WorldMaker(parts, fileName).make();
    } catch (const map_parts::MapFault& fault) {
        return fault.text;
    }
}

std::variant<MapWorld, QString> LoadMapFile(const QString& path, const std::atomic<bool>* cancelled)
{
    // Checked first so that a folder gets its own message rather than a read error.
    if (QFileInfo(path).isDir())
        return QStringLiteral("cannot read the map %1: it is a folder").arg(path);
    // The read is bounded by kLargestMapFile; a failed read is reported before the size, using the
    // reader's own reason.
    const platform::FileRead read = platform::ReadWholeFile(path, kLargestMapFile, cancelled);
    if (!read.result.ok)
        return QStringLiteral("cannot read the map %1: %2").arg(path, read.result.reason);
    if (read.tooLarge)
        return QStringLiteral("cannot read the map %1: it is larger than 1 GB").arg(path);
    return ReadMap(read.bytes, path);
}

} // namespace chronicle
