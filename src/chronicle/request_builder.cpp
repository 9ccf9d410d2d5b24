#include "chronicle/request_builder.h"

#include "chronicle/catalogue_selection.h"
#include "chronicle/chronicle_options.h"
#include "chronicle/event_draw.h"
#include "chronicle/input_checks.h"

namespace chronicle {

std::variant<ChronicleRequest, UsageError> BuildRequest(const OptionValues& options)
{
    // The input window's checks, first and in its order.
    WindowTexts texts;
    texts.realmNames = options.realms.isEmpty() ? QStringList{QStringLiteral("Realm")} : options.realms;
    texts.yearEstablished = options.from;
    texts.currentYear = options.to;
    texts.increment = options.increment;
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

    if (options.eras) {
        std::variant<Eras, QString> eras = ParseEras(*options.eras);
        if (const QString* message = std::get_if<QString>(&eras))
            return UsageError{*message};
        request.eras = std::move(std::get<Eras>(eras));
    }
    const QSet<QString> realms(request.realms.cbegin(), request.realms.cend());
    for (const QString& pinText : options.pins) {
        std::variant<Pin, QString> pin = ParsePin(pinText, realms, request.from, request.to);
        if (const QString* message = std::get_if<QString>(&pin))
            return UsageError{*message};
        request.pins.push_back(std::move(std::get<Pin>(pin)));
    }
    const std::variant<Format, QString> format = ParseFormat(options.format);
    if (const QString* message = std::get_if<QString>(&format))
        return UsageError{*message, true};
    request.format = std::get<Format>(format);
    request.lineEnd = options.lf ? LineEnd::Lf : LineEnd::CrLf;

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
