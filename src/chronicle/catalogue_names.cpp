/*
 * Records, for each follow-up table, the first entry that could not be a risen realm's name and
 * the first that could not be a ruler's name. Refusal waits until a table is known to be drawn for
 * such names.
 */
#include "chronicle/catalogue_names.h"

#include "engine/name_rules.h"

namespace chronicle {

void NameEntries::note(std::size_t table, const QString& text, const toml::source_position& at)
{
    // Grows on demand, because tables may be noted at any index.
    if (tables_.size() <= table)
        tables_.resize(table + 1);
    Table& unfit = tables_[table];
    // Once realm is set, nothing more is noted. ruler is only ever set together with realm, so the
    // first unfit entry of each kind is kept.
    if (unfit.realm)
        return;
    // A ruler's name follows the rule of every name; a drawn realm's leaves
    // room for a numeral besides.
    if (std::optional<QString> fault = engine::NameFault(text))
        unfit.realm = unfit.ruler = Unfit{at, text, *fault};
    else if (std::optional<QString> drawn = engine::DrawnRealmNameFault(text))
        unfit.realm = Unfit{at, text, *drawn};
}

void NameEntries::refuseUnfit(int table, bool realm, const QString& tableName, QStringView drawnFor) const
{
    const auto at = static_cast<std::size_t>(table);
    // A negative index (no table) or a table never noted refuses nothing.
    if (table < 0 || at >= tables_.size())
        return;
    const std::optional<Unfit>& unfit = realm ? tables_[at].realm : tables_[at].ruler;
    if (unfit) {
        toml_reading::Refuse(unfit->at, QStringLiteral("the table \"%1\" names %2: the name \"%3\" %4")
                                            .arg(tableName, drawnFor, engine::VisibleStart(unfit->text), unfit->fault));
    }
}

} // namespace chronicle
