/*
 * Reads, writes and applies world files: TOML naming either a map or a list of realms, plus years,
 * increment, seed, catalogue, one calendar and [[pin]] tables. LoadWorldFile reads the bytes, and
 * ReadWorld parses them through toml_reading, where Read checks the keys and refuses the first
 * fault at its position. PrintWorld writes a WorldInputs out as such TOML, after RebasedWorld has
 * rewritten its relative paths for a new folder. ApplyWorld copies a world into the command-line
 * options, refusing any option that both set and resolving relative paths from the folder
 * WorldFileFolder finds.
 */
#include "chronicle/world_file.h"

#include "chronicle/chronicle_options.h"
#include "chronicle/map_reader.h"
#include "chronicle/toml_writing.h"
#include "chronicle/toml_reading.h"
#include "platform/file_reading.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <limits>

namespace chronicle {

namespace {

using toml_reading::CheckKeys;
using toml_reading::Integer;
using toml_reading::PositionOf;
using toml_reading::Refuse;
using toml_reading::String;
using toml_reading::Utf16;

// A year: a string as --from takes it, or a whole number.
std::optional<QString> Year(const toml::table& table, std::string_view key)
{
    const toml::node* node = table.get(key);
    if (!node)
        return std::nullopt;
    // The year is read as text: 300 becomes "300", and a string such as "300 BC" stays as written.
    // Any other type is refused, and Refuse never returns.
    if (const std::optional<std::int64_t> number = node->value_exact<std::int64_t>())
        return QString::number(*number);
    if (const std::optional<std::string_view> text = node->value_exact<std::string_view>())
        return Utf16(*text);
    Refuse(node->source().begin,
           QStringLiteral("\"%1\" must be a year, a string such as \"-300\" or \"300 BC\"").arg(Utf16(key)));
}

// An array of strings; nothing when the key is missing.
std::optional<std::vector<std::pair<QString, toml::source_position>>> Strings(const toml::table& table,
                                                                               std::string_view key)
{
    const toml::node* node = table.get(key);
    if (!node)
        return std::nullopt;
    const toml::array* array = node->as_array();
    // One message serves the key and its elements. Each string keeps its own position, so realms =
    // ["A", 3] is refused at the 3, and a later check can point at the very name it refuses.
    const QString refusal = QStringLiteral("\"%1\" must be an array of strings").arg(Utf16(key));
    if (!array)
        Refuse(node->source().begin, refusal);
    std::vector<std::pair<QString, toml::source_position>> strings;
    for (const toml::node& element : *array) {
        const std::optional<std::string_view> text = element.value_exact<std::string_view>();
        if (!text)
            Refuse(element.source().begin, refusal);
        strings.emplace_back(Utf16(*text), element.source().begin);
    }
    return strings;
}

WorldInputs Read(const toml::table& root)
{
    // Unknown keys are refused before any value is looked at.
    CheckKeys(root,
              {"map", "map_digest", "realms", "from", "to", "increment", "seed", "catalogue", "calendar", "ages", "era",
               "pin"},
              u"(a world has map, map_digest, realms, from, to, increment, seed, catalogue, calendar, ages, era and "
              u"[[pin]])");
    WorldInputs world;

    world.map = String(root, "map");
    if (world.map && world.map->isEmpty())
        Refuse(PositionOf(root, "map"), QStringLiteral("\"map\" must name a map file"));
    world.mapDigest = String(root, "map_digest");
    // A digest without "map" is refused, even when it is well formed.
    if (world.mapDigest && (!world.map || !IsMapDigest(*world.mapDigest)))
        Refuse(PositionOf(root, "map_digest"),
               QStringLiteral("\"map_digest\" must be the 64 hexadecimal digits of the map's BLAKE2b-256 digest, "
                              "beside \"map\""));
    const auto realms = Strings(root, "realms");
    // Even realms = [] beside a map is refused, since Strings returns an empty list, not nothing.
    if (world.map && realms)
        Refuse(PositionOf(root, "realms"),
               QStringLiteral("\"map\" and \"realms\" exclude one another: the realms are the map's states"));
    // Without a map the world needs at least one realm. A missing key has no position, so the
    // fault then points at the file's start.
    if (!world.map && (!realms || realms->empty()))
        Refuse(realms ? PositionOf(root, "realms") : toml::source_position{1, 1},
               QStringLiteral("the world has no realms: write realms = [\"NAME\", ...]"));
    // Names compare exactly, so "Rome" and "rome" are two realms. The set also checks the pins'
    // realms below.
    QSet<QString> named;
    for (const auto& [name, at] : realms.value_or(std::vector<std::pair<QString, toml::source_position>>{})) {
        if (const std::optional<QString> message = CheckRealmName(name))
            Refuse(at, *message);
        if (named.contains(name))
            Refuse(at, QStringLiteral("The realm name \"%1\" is given twice: each realm needs a name of its own")
                           .arg(name));
        named.insert(name);
        world.realms.push_back(name);
    }

    for (const auto& [key, year, what] :
         {std::tuple{"from", &world.from, u"the founding year"}, std::tuple{"to", &world.to, u"the current year"}}) {
        // With a map a missing year is allowed and left as empty text, which PrintWorld and
        // ApplyWorld treat as not given.
        const std::optional<QString> read = Year(root, key);
        if (!read && !world.map)
            Refuse({1, 1}, QStringLiteral("the world has no \"%1\", %2").arg(QLatin1StringView(key), what));
        *year = read.value_or(QString());
    }

    if (const std::optional<std::int64_t> increment = Integer(root, "increment")) {
        // Anything outside 0 to 32767 is refused, so the value fits the int cast.
        if (*increment < 0 || *increment > 32767)
            Refuse(PositionOf(root, "increment"), QStringLiteral("\"increment\" must be a whole number from 0 to 32767"));
        world.increment = static_cast<int>(*increment);
    }
    if (const std::optional<std::int64_t> seed = Integer(root, "seed")) {
        // The value is compared as int64 against 4294967295, so the uint32 cast keeps it.
        if (*seed < 0 || *seed > std::numeric_limits<std::uint32_t>::max())
            Refuse(PositionOf(root, "seed"), QStringLiteral("\"seed\" must be a whole number from 0 to 4294967295"));
        world.seed = static_cast<std::uint32_t>(*seed);
    }
    world.catalogue = String(root, "catalogue");

    // One calendar at most: the first key of the file that names a second
    // one is refused.
    const char* calendarKey = nullptr;
    // Walks every root key: the first calendar key met is remembered, and the next is refused with
    // both names, for example ages and era.
    for (auto&& [key, value] : root) {
        const std::string_view name = key.str();
        if (name != "calendar" && name != "ages" && name != "era")
            continue;
        if (calendarKey)
            Refuse(key.source().begin ? key.source().begin : value.source().begin,
                   QStringLiteral("\"%1\" and \"%2\" exclude one another: give one calendar")
                       .arg(QLatin1StringView(calendarKey), Utf16(name)));
        // A literal is kept rather than name.data(), because QLatin1StringView reads a const char*
        // up to its terminating zero, which a string_view need not have.
        calendarKey = name == "calendar" ? "calendar" : name == "ages" ? "ages" : "era";
    }
    world.calendar = String(root, "calendar");
    world.era = String(root, "era");
    if (const auto ages = Strings(root, "ages")) {
        // ages = [] is refused; with no ages key the list stays empty.
        if (ages->empty())
            Refuse(PositionOf(root, "ages"), QStringLiteral("\"ages\" must name at least one age"));
        for (const auto& [age, at] : *ages)
            world.ages.push_back(age);
    }

    if (const toml::node* list = root.get("pin")) {
        for (const toml::table* table : toml_reading::ArrayOfTables(*list, u"pin")) {
            CheckKeys(*table, {"realm", "year", "text"}, u"in a [[pin]] (it has realm, year and text)");
            WorldPin pin;
            pin.realm = String(*table, "realm");
            // With a map the realms come from the map file, so a pin's realm is not checked here.
            if (pin.realm && !world.map && !named.contains(*pin.realm))
                Refuse(PositionOf(*table, "realm"),
                       QStringLiteral("the pin's realm \"%1\" is not one of the world's realms").arg(*pin.realm));
            const std::optional<QString> year = Year(*table, "year");
            // A missing year or text is refused at the start of the pin's table.
            if (!year)
                Refuse(table->source().begin, QStringLiteral("a pin needs a year"));
            pin.year = *year;
            const std::optional<QString> text = String(*table, "text");
            if (!text)
                Refuse(table->source().begin, QStringLiteral("a pin needs a text"));
            pin.text = *text;
            world.pins.push_back(std::move(pin));
        }
    }
    return world;
}

using toml_writing::AppendKey;
using toml_writing::AppendString;

// Writes KEY = ["a", "b"]; an empty list is written KEY = [].
void AppendList(std::string& out, const char* key, const QStringList& values)
{
    out += key;
    out += " = [";
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ", ";
        AppendString(out, values[i]);
    }
    out += "]\n";
}

// Whether a catalogue or calendar value names a file rather than a shipped
// one, as the options read it.
bool IsPath(const QString& value)
{
    // For example "maps/age.toml" and "age.toml" are paths, while a name with neither a slash nor
    // ".toml" is a shipped one.
    return value.contains(u'/') || value.endsWith(u".toml");
}

// A path as the world's options take it: a relative one from the world
// file's folder; a shipped name as it is.
QString FromFolder(const QString& value, const QString& folder)
{
    // Shipped names, absolute paths and an empty folder leave the value unchanged; "cal.toml" from
    // folder "/w" gives "/w/cal.toml".
    if (!IsPath(value) || QFileInfo(value).isAbsolute() || folder.isEmpty())
        return value;
    return QDir(folder).filePath(value);
}

} // namespace

std::variant<WorldInputs, QString> ReadWorld(std::string_view text, const QString& fileName)
{
    return toml_reading::ReadTomlFile<WorldInputs>(text, fileName, Read);
}

std::variant<WorldInputs, QString> LoadWorldFile(const QString& path, const std::atomic<bool>* cancelled)
{
    // A folder is refused by name before reading, with its own message.
    if (QFileInfo(path).isDir())
        return QStringLiteral("cannot read the world file %1: it is a folder").arg(path);
    const platform::FileRead read = platform::ReadWholeFile(path, kLargestWorldFile, cancelled);
    if (!read.result.ok)
        return QStringLiteral("cannot read the world file %1: %2").arg(path, read.result.reason);
    if (read.tooLarge)
        return QStringLiteral("cannot read the world file %1: it is larger than 16 MB").arg(path);
    // The path as given becomes FILE in the messages of faults.
    return ReadWorld(std::string_view(read.bytes.constData(), static_cast<std::size_t>(read.bytes.size())), path);
}

QString WorldFileFolder(const QString& path)
{
    const QFileInfo file(path);
    // canonicalFilePath resolves links and is empty when the file does not exist. In that case the
    // parent folder is resolved instead, and failing that the absolute path is used as it is.
    if (const QString target = file.canonicalFilePath(); !target.isEmpty())
        return QFileInfo(target).path();
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? file.absolutePath() : folder;
}

WorldInputs RebasedWorld(WorldInputs world, const QString& fromFolder, const QString& toFolder)
{
    // The map is always a file, so it is rebased without the IsPath test.
    if (world.map)
        world.map = QDir(toFolder).relativeFilePath(QDir(fromFolder).absoluteFilePath(*world.map));
    for (std::optional<QString>* file : {&world.catalogue, &world.calendar}) {
        if (!*file || !IsPath(**file))
            continue;
        QString relative = QDir(toFolder).relativeFilePath(QDir(fromFolder).absoluteFilePath(**file));
        // A file below the new folder can come out as a bare name such as "mycal", which IsPath
        // would take for a shipped one; "./mycal" stays a path.
        if (!IsPath(relative))
            relative.prepend(QStringLiteral("./"));
        **file = relative;
    }
    return world;
}

std::string PrintWorld(const WorldInputs& world)
{
    std::string out = "# A world of Yearsmith: yearsmith-world FILE opens it, and\n"
                      "# yearsmith-chronicle --world FILE writes its chronicle.\n";
    if (world.map)
        AppendKey(out, "map", *world.map);
    // The digest is written only beside the map, as Read requires.
    if (world.map && world.mapDigest)
        AppendKey(out, "map_digest", *world.mapDigest);
    // Without a map, realms is always written, even when empty; with a map it is written only when
    // there are realms.
    if (!world.map || !world.realms.isEmpty())
        AppendList(out, "realms", world.realms);
    for (const auto& [key, year] : {std::pair{"from", &world.from}, std::pair{"to", &world.to}}) {
        // With a map an empty year is left out, which is the state Read gives a missing one.
        if (!world.map || !year->isEmpty())
            AppendKey(out, key, *year);
    }
    // The optionals are tested for a value, so increment = 0 and seed = 0 are written too.
    if (world.increment)
        out += "increment = " + std::to_string(*world.increment) + '\n';
    if (world.seed)
        out += "seed = " + std::to_string(*world.seed) + '\n';
    if (world.catalogue)
        AppendKey(out, "catalogue", *world.catalogue);
    if (world.calendar)
        AppendKey(out, "calendar", *world.calendar);
    if (!world.ages.isEmpty())
        AppendList(out, "ages", world.ages);
    if (world.era)
        AppendKey(out, "era", *world.era);
    for (const WorldPin& pin : world.pins) {
        // Pins come last, because in TOML every key after a [[pin]] header belongs to that pin.
        out += "\n[[pin]]\n";
        if (pin.realm)
            AppendKey(out, "realm", *pin.realm);
        AppendKey(out, "year", pin.year);
        AppendKey(out, "text", pin.text);
    }
    return out;
}

std::optional<QString> ApplyWorld(const WorldInputs& world, const QString& folder, OptionValues& options)
{
    // Any calendar key counts as setting all three calendar options, so --era conflicts with a
    // world's ages.
    const bool calendarSet = world.calendar || !world.ages.isEmpty() || world.era;
    // This is checked first, for its own message; without a map the table below refuses --realm.
    if (world.map && options.given(Option::Realm))
        return QStringLiteral("--realm conflicts with --world: the world file's map gives the realms");
    const std::pair<Option, bool> sets[] = {
        {Option::Map, world.map.has_value()},
        {Option::Realm, !world.map},
        {Option::From, !world.from.isEmpty()},
        {Option::To, !world.to.isEmpty()},
        {Option::Increment, world.increment.has_value()},
        {Option::Seed, world.seed.has_value()},
        {Option::Catalogue, world.catalogue.has_value()},
        {Option::Era, calendarSet},
        {Option::Calendar, calendarSet},
        {Option::Age, calendarSet},
        {Option::Pin, !world.pins.empty()},
    };
    for (const auto& [option, set] : sets) {
        if (set && options.given(option)) {
            const bool calendar = option == Option::Era || option == Option::Calendar || option == Option::Age;
            return QStringLiteral("--%1 conflicts with --world: the world file sets %2")
                .arg(QString::fromLatin1(SpecOf(option).name),
                     calendar ? QStringLiteral("the calendar") : QStringLiteral("it too"));
        }
    }

    // Without a map the digest is set to nothing, so a digest already in the options is dropped.
    options.mapDigest = world.map ? world.mapDigest : std::nullopt;
    // A relative map path is taken from the world file's folder; with no folder it stays as
    // written.
    if (world.map)
        options.set(Option::Map, folder.isEmpty() ? *world.map : QDir(folder).filePath(*world.map));
    else
        options.set(Option::Realm, world.realms);
    if (!world.from.isEmpty())
        options.set(Option::From, world.from);
    if (!world.to.isEmpty())
        options.set(Option::To, world.to);
    if (world.increment)
        options.set(Option::Increment, QString::number(*world.increment));
    if (world.seed)
        options.set(Option::Seed, QString::number(*world.seed));
    if (world.catalogue)
        options.set(Option::Catalogue, FromFolder(*world.catalogue, folder));
    if (world.calendar)
        options.set(Option::Calendar, FromFolder(*world.calendar, folder));
    if (!world.ages.isEmpty())
        options.set(Option::Age, world.ages);
    if (world.era)
        options.set(Option::Era, *world.era);
    // Replaced even when the world has no pins.
    options.pinFields = world.pins;
    return std::nullopt;
}

} // namespace chronicle
