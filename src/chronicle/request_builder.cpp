/*
 * Turns parsed command-line options into a checked ChronicleRequest, or into the first UsageError
 * met. An optional map is loaded first, because it supplies the realms, the default years and a
 * fallback calendar. The calendar is built next, but a refusal of it is held back: whole-number
 * years can still be read and checked, and their faults are reported first. The years, step and
 * realm names then pass through the input window's checks. After that, the calendar, pins, format,
 * seed and catalogue are added in turn. Each helper in the anonymous namespace handles one of
 * these steps and reports in the same variant style.
 */
#include "chronicle/request_builder.h"

#include "chronicle/chronicle_options.h"
#include "chronicle/map_reader.h"
#include "chronicle/shipped_files.h"
#include "chronicle/window_checks.h"
#include "chronicle/year_reading.h"
#include "engine/event_draw.h"

namespace chronicle {

namespace {

// The option as the user types it (its spec name behind two dashes), used to name the option in
// refusals.
QString OptionName(Option option)
{
    return QStringLiteral("--") + QString::fromLatin1(SpecOf(option).name);
}

// The calendar the options choose, or its refusal.
std::variant<engine::Calendar, QString> ChosenCalendar(const OptionValues& options, const std::atomic<bool>* cancelled)
{
    // BuildRequest has already refused more than one of these, so at most one branch applies. With
    // neither --calendar nor --age given, the --era value is dereferenced unchecked, so it must be
    // present.
    if (options.given(Option::Calendar))
        return SelectCalendar(*options.value(Option::Calendar), options.calendarFolder, cancelled);
    if (options.given(Option::Age))
        return ParseAges(options.values(Option::Age));
    return ParseEras(*options.value(Option::Era));
}

// The calendar of a map: the map's era from the year 0 on, BC before it.
// An era that cannot stand beside BC is AC, as one that is no short name.
engine::Calendar MapCalendar(const MapWorld& map, QStringList& warnings)
{
    const QString before = QStringLiteral("BC");
    QString after = map.eraShort;
    // A map whose era short name is itself BC would give both ages one label, so the later age is
    // relabelled AC and a warning says so.
    if (after == before) {
        after = QStringLiteral("AC");
        warnings.push_back(QStringLiteral("the map's era abbreviation BC is the one of years before 0: years from 0 "
                                          "on are labelled AC"));
    }
    // The later age takes the map's full era name only when that name is non-empty and the short
    // name was kept. Otherwise the short name serves as both.
    std::variant<engine::Calendar, engine::CalendarFault> made = engine::Calendar::Make(
        {engine::Age{before, before, std::nullopt, 1, engine::Counting::Backward},
         engine::Age{map.era.isEmpty() || after != map.eraShort ? after : map.era, after, 0, 0, engine::Counting::Forward}});
    if (engine::Calendar* calendar = std::get_if<engine::Calendar>(&made))
        return std::move(*calendar);
    // When Make refuses the two ages, TwoEras builds the calendar from the same two labels, so a
    // map always yields a calendar and this function never refuses.
    return engine::Calendar::TwoEras(after, before);
}

// --from or --to read strictly, for the input window's checks: the absolute
// year as a number's text. An empty text stays empty, for the check that asks
// for the year.
std::variant<QString, UsageError> AbsoluteYear(const OptionValues& options, Option option,
                                               const std::variant<engine::Calendar, QString>& calendar)
{
    const QString text = options.value(option).value_or(QString());
    if (text.isEmpty())
        return text;
    const engine::Calendar* reading = std::get_if<engine::Calendar>(&calendar);
    // A default calendar, used only to read a whole number while the chosen calendar is refused.
    // It is declared here so that it outlives the ReadYear call that reads through `reading`.
    const engine::Calendar anyCalendar;
    if (!reading) {
        // A year in the calendar's terms waits for the calendar; a whole
        // number does not need it.
        if (!IsWholeNumber(text))
            return UsageError{std::get<QString>(calendar)};
        reading = &anyCalendar;
    }
    // The year comes back as an absolute number rewritten as text, because the window checks take
    // texts, not numbers.
    const std::variant<long long, QString> read = ReadYear(OptionName(option), text, *reading);
    if (const QString* refused = std::get_if<QString>(&read))
        return UsageError{*refused};
    return QString::number(std::get<long long>(read));
}

// Every realm once: events between realms and pins name realms.
std::optional<QString> NamedTwice(const QStringList& realms)
{
    // Names are compared exactly, so case differences count as distinct. The first repeat is
    // reported: {"Ard", "Bel", "Ard"} is refused at the third name, with "Ard".
    QSet<QString> seen;
    for (const QString& name : realms) {
        if (seen.contains(name))
            return QStringLiteral("The realm name \"%1\" is given twice: each realm needs a name of its own").arg(name);
        seen.insert(name);
    }
    return std::nullopt;
}

} // namespace

std::variant<ChronicleRequest, UsageError> BuildRequest(const OptionValues& options, const std::atomic<bool>* cancelled)
{
    // Each given() adds 0 or 1, so this counts the calendar options present, from 0 to 3.
    const int calendars = int{options.given(Option::Era)} + int{options.given(Option::Calendar)} +
                          int{options.given(Option::Age)};
    if (calendars > 1)
        return UsageError{QStringLiteral("--era, --calendar and --age exclude one another: give one of them"), true};

    // A map gives the realms, the years the options leave open and the era.
    std::shared_ptr<const MapWorld> map;
    QStringList warnings;
    if (const std::optional<QString> mapFile = options.value(Option::Map)) {
        // This conflict is refused before the map is read, so the command costs no file read.
        if (options.given(Option::Realm))
            return UsageError{QStringLiteral("--realm and --map exclude one another: the realms are the map's states"),
                              true};
        std::variant<MapWorld, QString> read = LoadMapFile(*mapFile, cancelled);
        if (const QString* message = std::get_if<QString>(&read))
            return UsageError{*message};
        map = std::make_shared<const MapWorld>(std::get<MapWorld>(std::move(read)));
    }
    const std::variant<engine::Calendar, QString> calendar =
        !map || calendars > 0 ? ChosenCalendar(options, cancelled) : MapCalendar(*map, warnings);
    // The map's own warnings are kept only in that case, placed ahead of the BC/AC warning that
    // MapCalendar may have added.
    if (map && calendars == 0)
        warnings = map->warnings + warnings;

    // The texts read strictly first, then the input window's checks, in its
    // order, on the absolute years.
    WindowTexts texts;
    texts.realmNames = map ? map->realmNames() : options.values(Option::Realm);
    // Each pass reads one option strictly and writes its text into the matching WindowTexts field
    // through the pointer. The first refusal ends the build.
    for (const auto& [option, year] : {std::pair{Option::From, &texts.yearEstablished},
                                       std::pair{Option::To, &texts.currentYear}}) {
        std::variant<QString, UsageError> read = AbsoluteYear(options, option, calendar);
        if (const UsageError* refused = std::get_if<UsageError>(&read))
            return *refused;
        *year = std::get<QString>(std::move(read));
    }
    // A map's year fills only an absent --to; a --to the user gives is kept.
    if (map && !options.given(Option::To))
        texts.currentYear = QString::number(map->year);
    // With no --from, the founding year defaults to 1000 years before the current year, clamped at
    // -10000. A map year of 1200 gives 200; -9500 gives -10000.
    if (map && !options.given(Option::From) && !texts.currentYear.isEmpty())
        texts.yearEstablished = QString::number(std::max(texts.currentYear.toLongLong() - 1000, -10000LL));
    texts.increment = options.value(Option::Increment).value_or(QString());
    if (!texts.increment.isEmpty()) {
        // A valid step is rewritten as its plain number, so the window checks see one canonical
        // text.
        const std::variant<std::int16_t, QString> step = ReadIncrement(OptionName(Option::Increment), texts.increment);
        if (const QString* refused = std::get_if<QString>(&step))
            return UsageError{*refused};
        texts.increment = QString::number(std::get<std::int16_t>(step));
    }
    const std::variant<CheckedYears, QString> checked = CheckWindowInputs(texts);
    if (const QString* message = std::get_if<QString>(&checked))
        return UsageError{*message};
    const CheckedYears& years = std::get<CheckedYears>(checked);

    // Each name is checked on its own before duplicates are looked for, so a malformed name is
    // reported ahead of a repeat.
    for (const QString& name : texts.realmNames) {
        if (std::optional<QString> message = CheckRealmName(name))
            return UsageError{*message};
    }
    if (std::optional<QString> message = NamedTwice(texts.realmNames))
        return UsageError{*message};

    ChronicleRequest request;
    request.realms = texts.realmNames;
    request.from = years.from;
    request.to = years.to;
    request.increment = years.increment;

    // This reports a refused calendar only when AbsoluteYear has not already done so, i.e. when
    // both years were absent or whole numbers.
    if (const QString* message = std::get_if<QString>(&calendar))
        return UsageError{*message};
    request.calendar = std::get<engine::Calendar>(calendar);
    if (const std::optional<QString> message = request.calendar.checkChronicle(request.from, request.to))
        return UsageError{*message};
    // The realm set lets each pin look its realms up by name.
    const QSet<QString> realms(request.realms.cbegin(), request.realms.cend());
    // --pin texts are added first and field-built pins after them, each group in its given order.
    for (const QString& pinText : options.values(Option::Pin)) {
        std::variant<engine::Pin, QString> pin = ParsePin(pinText, realms, request.from, request.to, request.calendar);
        if (const QString* message = std::get_if<QString>(&pin))
            return UsageError{*message};
        request.pins.push_back(std::move(std::get<engine::Pin>(pin)));
    }
    for (const PinFields& fields : options.pinFields) {
        std::variant<engine::Pin, QString> pin = CheckPinFields(fields, realms, request.from, request.to, request.calendar);
        if (const QString* message = std::get_if<QString>(&pin))
            return UsageError{*message};
        request.pins.push_back(std::move(std::get<engine::Pin>(pin)));
    }
    // The --format value is dereferenced unchecked, so it must always be present. Its refusal also
    // points to --help.
    const std::variant<Format, QString> format = ParseFormat(*options.value(Option::Format));
    if (const QString* message = std::get_if<QString>(&format))
        return UsageError{*message, true};
    request.format = std::get<Format>(format);
    if (request.format == Format::Vault) {
        const std::optional<QString> target = options.value(Option::Output);
        // A vault writes many files, so it needs a real folder: "-" is refused along with an
        // absent -o.
        if (!options.given(Option::Output) || target == u"-")
            return UsageError{QStringLiteral("--format vault writes a folder: name it with -o FOLDER"), true};
    }
    // CRLF unless --lf is given.
    request.lineEnd = options.given(Option::Lf) ? LineEnd::Lf : LineEnd::CrLf;
    request.title = options.value(Option::Title);
    request.showSeed = !options.given(Option::NoSeed);
    if (map) {
        // The walk draws partners among neighbours, and every state stands
        // at the map's year.
        for (std::size_t realm = 0; realm < map->realms.size(); ++realm) {
            const std::vector<std::size_t>& neighbours = map->realms[realm].neighbours;
            request.neighbours.emplace_back(neighbours.begin(), neighbours.end());
            request.kept.push_back(static_cast<int>(realm));
        }
    }
    // Moved only after the loop above, which still reads through `map`.
    request.map = std::move(map);
    request.warnings = std::move(warnings);

    // With no --seed the request's seed is left untouched for the caller to fill.
    if (const std::optional<QString> seedText = options.value(Option::Seed)) {
        const std::variant<std::uint32_t, QString> seed = ParseSeed(*seedText);
        if (const QString* message = std::get_if<QString>(&seed))
            return UsageError{*message};
        request.seed = std::get<std::uint32_t>(seed);
    }

    if (const std::optional<QString> catalogue = options.value(Option::Catalogue)) {
        std::variant<std::shared_ptr<const engine::Catalogue>, QString> selected =
            SelectCatalogue(*catalogue, options.catalogueFolder, cancelled);
        if (const QString* message = std::get_if<QString>(&selected))
            return UsageError{*message};
        request.catalogue = std::move(std::get<std::shared_ptr<const engine::Catalogue>>(selected));
        // The catalogue must be able to make a world of this many realms. Its refusal is prefixed
        // with the catalogue value as typed.
        if (const std::optional<QString> unfit = engine::CatalogueFitsWorld(*request.catalogue, request.realms.size()))
            return UsageError{*catalogue + QStringLiteral(": ") + *unfit};
    }
    return request;
}

} // namespace chronicle
