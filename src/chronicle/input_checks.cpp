/*
 * Checks the window's texts: realm names and years go through generator::CheckInputs, while eras
 * and seed are parsed here, each giving its value or a message (the seed gives nothing on
 * failure).
 */
#include "chronicle/input_checks.h"

#include "generator/input_checks.h"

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

// True for 1 to 6 characters that are all letters or digits: "AC" passes, "A.C" and "Anno Domini"
// fail.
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
    // Every realm needs a name: an empty one fails the name check.
    const bool named = !texts.realmNames.isEmpty() && !AnyEmpty(texts.realmNames);
    // Only the first name reaches the generator; an empty list or any empty name sends an empty
    // one, which its check refuses.
    const generator::GenerationInputs inputs{named ? texts.realmNames.constFirst() : QString(),
                                             texts.yearEstablished, texts.currentYear, texts.increment};
    const std::variant<generator::CheckedInputs, QString> checked = generator::CheckInputs(inputs);
    if (const QString* failure = std::get_if<QString>(&checked))
        return *failure;
    const generator::CheckedInputs& years = std::get<generator::CheckedInputs>(checked);
    return CheckedYears{years.walkYear, years.endYear, years.increment};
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
    // Only ASCII digits get past this loop; empty text passes it, but toULongLong then reports
    // failure.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    // 4294967295 is the largest std::uint32_t, so "4294967296" is refused rather than wrapped.
    if (!ok || value > 4294967295ULL)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

} // namespace chronicle
