/*
 * Builds the two-line description of a map realm that the window shows. The first line joins the
 * name or full name, the form, the capital and the culture with middle dots. The second line lists
 * allies, enemies, overlords and vassals taken from the map's ties, or one sentence when there are
 * none.
 */
#include "world_window/realm_facts.h"

#include "chronicle/map_facts.h"

#include <QCoreApplication>
#include <QStringList>

namespace world_window {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("RealmFacts", text);
}

} // namespace

QString RealmFactsText(const chronicle::MapWorld* map, int realm)
{
    // No map, or a realm index outside the map's realms, gives an empty string.
    if (!map || realm < 0 || static_cast<std::size_t>(realm) >= map->realms.size())
        return {};
    const chronicle::MapRealm& of = map->realms[static_cast<std::size_t>(realm)];
    QStringList facts{of.fullName.isEmpty() ? of.name : of.name + QStringLiteral(": ") + of.fullName};
    // The form name and the form both appear only when they differ, as "Kingdom (Monarchy)"; when
    // only one is set, it appears alone.
    if (!of.formName.isEmpty() && !of.form.isEmpty() && of.formName != of.form)
        facts.push_back(of.formName + QStringLiteral(" (") + of.form + u')');
    else if (!of.formName.isEmpty() || !of.form.isEmpty())
        facts.push_back(of.formName.isEmpty() ? of.form : of.formName);
    if (!of.capital.isEmpty())
        facts.push_back(Tr("capital %1").arg(of.capital));
    if (!of.culture.isEmpty())
        facts.push_back(Tr("culture %1").arg(of.culture));

    // The ties are worked out for the whole map first, and then this realm's are picked out.
    const chronicle::RealmTies tied = chronicle::TiesOf(chronicle::TiesOf(*map), static_cast<std::size_t>(realm));
    QStringList relations;
    // Each kind of tie is added only when it has realms, and every realm index is turned into its
    // map name.
    const auto list = [&](const char* what, const std::vector<std::size_t>& realms) {
        if (realms.empty())
            return;
        QStringList names;
        for (const std::size_t other : realms)
            names.push_back(map->realms[other].name);
        relations.push_back(Tr(what).arg(names.join(QStringLiteral(", "))));
    };
    list("Allies: %1", tied.allies);
    list("Enemies: %1", tied.enemies);
    // Suzerains are this realm's overlords, so they are listed under "Vassal of".
    list("Vassal of: %1", tied.suzerains);
    list("Suzerain of: %1", tied.vassals);
    if (relations.isEmpty())
        relations.push_back(Tr("No allies, enemies, suzerains or vassals at the current year"));
    return facts.join(QStringLiteral(" \u00b7 ")) + u'\n' + relations.join(QStringLiteral(" \u00b7 "));
}

} // namespace world_window
