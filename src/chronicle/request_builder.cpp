#include "chronicle/request_builder.h"

#include "chronicle/calendar_reader.h"
#include "chronicle/catalogue_selection.h"
#include "chronicle/chronicle_options.h"
#include "chronicle/event_draw.h"
#include "chronicle/input_checks.h"

namespace chronicle {

namespace {

// The calendar the options choose, or its refusal.
std::variant<Calendar, QString> ChosenCalendar(const OptionValues& options)
{
    if (options.eras)
        return ParseEras(*options.eras);
    if (options.calendar)
        return SelectCalendar(*options.calendar, options.calendarFolder);
    if (!options.ages.isEmpty())
        return ParseAges(options.ages);
    return Calendar();
}

// --from or --to for the input window's checks: a year in the calendar's
// terms becomes the absolute year; any other text stays as given. Nothing
// when the text may go on, else the refusal.
std::optional<QString> ToAbsolute(QString& text, const std::variant<Calendar, QString>& calendar)
{
    if (const QString* fault = std::get_if<QString>(&calendar))
        return LooksLikeCalendarYear(text) ? std::optional<QString>(*fault) : std::nullopt;
    const std::optional<std::variant<long long, QString>> read = ReadCalendarYear(text, std::get<Calendar>(calendar));
    if (!read)
        return std::nullopt;
    if (const QString* fault = std::get_if<QString>(&*read))
        return *fault;
    text = QString::number(std::get<long long>(*read));
    return std::nullopt;
}

} // namespace

std::variant<ChronicleRequest, UsageError> BuildRequest(const OptionValues& options)
{
    if (int{options.eras.has_value()} + int{options.calendar.has_value()} + int{!options.ages.isEmpty()} > 1)
        return UsageError{QStringLiteral("--era, --calendar and --age exclude one another: give one of them"), true};
    const std::variant<Calendar, QString> calendar = ChosenCalendar(options);

    // The input window's checks, in its order, on the absolute years.
    WindowTexts texts;
    texts.realmNames = options.realms.isEmpty() ? QStringList{QStringLiteral("Realm")} : options.realms;
    texts.yearEstablished = options.from;
    texts.currentYear = options.to;
    texts.increment = options.increment;
    for (QString* year : {&texts.yearEstablished, &texts.currentYear}) {
        if (const std::optional<QString> refused = ToAbsolute(*year, calendar))
            return UsageError{*refused};
    }
    const std::variant<CheckedYears, QString> checked = CheckWindowInputs(texts);
    if (const QString* message = std::get_if<QString>(&checked))
        return UsageError{*message};
    const CheckedYears& years = std::get<CheckedYears>(checked);

    for (const QString& name : texts.realmNames) {
        if (std::optional<QString> message = CheckRealmName(name))
            return UsageError{*message};
    }

    ChronicleRequest request;
    request.realms = texts.realmNames;
    request.from = years.from;
    request.to = years.to;
    request.increment = years.increment;

    if (const QString* message = std::get_if<QString>(&calendar))
        return UsageError{*message};
    request.calendar = std::get<Calendar>(calendar);
    if (const std::optional<QString> message = request.calendar.checkChronicle(request.from, request.to))
        return UsageError{*message};
    const QSet<QString> realms(request.realms.cbegin(), request.realms.cend());
    for (const QString& pinText : options.pins) {
        std::variant<Pin, QString> pin = ParsePin(pinText, realms, request.from, request.to, request.calendar);
        if (const QString* message = std::get_if<QString>(&pin))
            return UsageError{*message};
        request.pins.push_back(std::move(std::get<Pin>(pin)));
    }
    const std::variant<Format, QString> format = ParseFormat(options.format);
    if (const QString* message = std::get_if<QString>(&format))
        return UsageError{*message, true};
    request.format = std::get<Format>(format);
    request.lineEnd = options.lf ? LineEnd::Lf : LineEnd::CrLf;
    request.title = options.title;
    request.showSeed = !options.noSeed;

    if (options.seed) {
        const std::variant<std::uint32_t, QString> seed = ParseSeed(*options.seed);
        if (const QString* message = std::get_if<QString>(&seed))
            return UsageError{*message};
        request.seed = std::get<std::uint32_t>(seed);
    }

    if (options.catalogue) {
        std::variant<std::shared_ptr<const Catalogue>, QString> selected =
            SelectCatalogue(*options.catalogue, options.catalogueFolder);
        if (const QString* message = std::get_if<QString>(&selected))
            return UsageError{*message};
        request.catalogue = std::move(std::get<std::shared_ptr<const Catalogue>>(selected));
        if (const std::optional<QString> unfit = CatalogueFitsWorld(*request.catalogue, request.realms.size()))
            return UsageError{*options.catalogue + QStringLiteral(": ") + *unfit};
    }
    return request;
}

} // namespace chronicle
