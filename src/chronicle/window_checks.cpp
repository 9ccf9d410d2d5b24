/*
 * Applies the engine's one-realm input checks to several realms: the first realm name stands for
 * all of them, and an empty name is passed when any name is empty or none is given, so that the
 * engine's name check fails first. On success the engine's checked years come back as
 * CheckedYears.
 */
#include "chronicle/window_checks.h"

#include "engine/input_checks.h"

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

} // namespace

std::variant<CheckedYears, QString> CheckWindowInputs(const WindowTexts& texts)
{
    // Every realm needs a name: an empty one fails the name check.
    const bool named = !texts.realmNames.isEmpty() && !AnyEmpty(texts.realmNames);
    const engine::GenerationInputs inputs{named ? texts.realmNames.constFirst() : QString(),
                                             texts.yearEstablished, texts.currentYear, texts.increment};
    const std::variant<engine::CheckedInputs, QString> checked = engine::CheckInputs(inputs);
    if (const QString* failure = std::get_if<QString>(&checked))
        return *failure;
    const engine::CheckedInputs& years = std::get<engine::CheckedInputs>(checked);
    return CheckedYears{years.walkYear, years.endYear, years.increment};
}

} // namespace chronicle
