#include "chronicle/input_checks.h"

#include "platform/number_parse.h"

namespace chronicle {

namespace {

bool AnyEmpty(const QStringList& names)
{
    for (const QString& name : names) {
        if (name.isEmpty())
            return true;
    }
    return false;
}

bool IsEraName(const QString& name)
{
    if (name.isEmpty() || name.size() > 6)
        return false;
    for (const QChar c : name) {
        if (!c.isLetterOrNumber())
            return false;
    }
    return true;
}

} // namespace

std::variant<CheckedYears, QString> CheckWindowInputs(const WindowTexts& texts)
{
    if (texts.realmNames.isEmpty() || AnyEmpty(texts.realmNames))
        return QStringLiteral("You must enter a kingdom or racial name");
    if (texts.currentYear.isEmpty())
        return QStringLiteral("You must enter the current year");
    if (texts.yearEstablished.isEmpty())
        return QStringLiteral("You must enter the year established");
    if (texts.increment.isEmpty())
        return QStringLiteral("You must enter an increment value");
    const double established = platform::NumberFromText(texts.yearEstablished);
    const double current = platform::NumberFromText(texts.currentYear);
    if (established > current)
        return QStringLiteral("Year established must be lower than current year");
    if (established < -10000.0)
        return QStringLiteral("Year establised cannot be less than -10,000");
    if (current > 8241.0)
        return QStringLiteral("Current year cannot be greater than 8,241");

    // Both years lie within -10000..8241 now, so they convert.
    CheckedYears years;
    years.from = *platform::ToInt16Rounded(established);
    years.to = *platform::ToInt16Rounded(current);
    if (years.from < years.to) {
        const double number = platform::NumberFromText(texts.increment);
        const std::optional<std::int16_t> increment = platform::ToInt16Rounded(number);
        if (!increment)
            return number > 0 ? QStringLiteral("Increment cannot be greater than 32,767")
                              : QStringLiteral("Increment cannot be less than 0");
        if (*increment < 0)
            return QStringLiteral("Increment cannot be less than 0");
        years.increment = *increment;
    }
    return years;
}

std::variant<Eras, QString> ParseEras(const QString& text)
{
    const QStringList names = text.split(u',');
    if (names.size() != 2 || !IsEraName(names[0]) || !IsEraName(names[1])) {
        return QStringLiteral("The eras \"%1\" must be two names separated by a comma, "
                              "each 1 to 6 letters or digits, as in AC,BC")
            .arg(text);
    }
    return Eras{names[0], names[1]};
}

std::optional<std::uint32_t> ParseSeed(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    if (!ok || value > 4294967295ULL)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

} // namespace chronicle
