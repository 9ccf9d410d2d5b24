/*
 * Writes a map realm's facts into a note's buffer in two forms: quoted values for the YAML front
 * matter, and markdown list items for the body of the realm's note and of World.md. Every function
 * appends to the caller's std::string and writes nothing for an empty value or an empty list, so a
 * missing fact leaves no key and no item. The relations come from TiesOf and are realm indices,
 * looked up in `names` or `links`, which must hold an entry for every index the ties name.
 */
#include "formats/vault_map.h"

#include "chronicle/text_escaping.h"
#include "formats/format_writer.h"

#include <string_view>

namespace chronicle {

namespace {

// A YAML double-quoted scalar: the text is escaped for that kind of string, so a quote inside it
// cannot end the value early.
void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    AppendEscaped(out, text, Escaping::YamlString);
    out += '"';
}

// An empty value returns before anything is written, so the key is absent rather than set to "".
// The QString goes to UTF-8 first because the escaping works on bytes; for example, key "capital"
// and value Minas give `capital: "Minas"` and a newline.
void AppendKey(std::string& out, std::string_view key, const QString& value)
{
    if (value.isEmpty())
        return;
    std::string text;
    AppendUtf8(text, value);
    out.append(key).append(": ");
    AppendQuoted(out, text);
    out += '\n';
}

// `realms` are indices into `names`; for example, realms {2, 0} with names A, B, C give `allies:
// ["C", "A"]`. Nothing is written for an empty list, so no key has an empty sequence.
void AppendNameList(std::string& out, std::string_view key, const std::vector<std::size_t>& realms,
                    const std::vector<std::string>& names)
{
    if (realms.empty())
        return;
    out.append(key).append(": [");
    for (std::size_t i = 0; i < realms.size(); ++i) {
        if (i > 0)
            out += ", ";
        AppendQuoted(out, names[realms[i]]);
    }
    out += "]\n";
}

// Map text is escaped as note text, so a name cannot turn into markdown.
void AppendNoteText(std::string& out, const QString& text)
{
    std::string utf8;
    AppendUtf8(utf8, text);
    AppendEscaped(out, utf8, Escaping::Note);
}

// The links are joined by ", ", with nothing before the first; an empty list appends nothing, and
// the callers check for that first.
void AppendLinks(std::string& out, const std::vector<std::size_t>& realms, const std::vector<std::string>& links)
{
    for (std::size_t i = 0; i < realms.size(); ++i)
        out.append(i > 0 ? ", " : "").append(links[realms[i]]);
}

} // namespace

void AppendMapRealmKeys(std::string& out, const MapWorld& map, const MapTies& ties, std::size_t realm,
                        const std::vector<std::string>& names)
{
    const MapRealm& of = map.realms[realm];
    AppendKey(out, "full_name", of.fullName);
    // The form's own name wins over the bare form when it has one.
    AppendKey(out, "form", of.formName.isEmpty() ? of.form : of.formName);
    AppendKey(out, "capital", of.capital);
    AppendKey(out, "culture", of.culture);
    // The colour goes through AppendKey as a QString, so an empty colour is left out like any
    // other missing fact.
    AppendKey(out, "colour", QString::fromStdString(MapRealmColour(&map, static_cast<int>(realm))));
    const RealmTies tied = TiesOf(ties, realm);
    AppendNameList(out, "allies", tied.allies, names);
    AppendNameList(out, "enemies", tied.enemies, names);
    AppendNameList(out, "suzerains", tied.suzerains, names);
    AppendNameList(out, "vassals", tied.vassals, names);
}

void AppendMapRealmSection(std::string& out, const MapWorld& map, const MapTies& ties, std::size_t realm,
                           const std::vector<std::string>& links)
{
    const MapRealm& of = map.realms[realm];
    out += "\n## On the map\n\n";
    // Each item starts with a word of its own, never with a name, which
    // could read as markup at the start of a line.
    const auto item = [&out](std::string_view what, const QString& value) {
        if (value.isEmpty())
            return;
        out.append("- ").append(what).append(": ");
        AppendNoteText(out, value);
        out += '\n';
    };
    item("Full name", of.fullName);
    // Both are shown only when both are set and differ; for example, formName "Kingdom" and form
    // "monarchy" give "Form: Kingdom (monarchy)". Otherwise the single non-empty one is shown, or
    // nothing when both are empty.
    if (!of.formName.isEmpty() && !of.form.isEmpty() && of.formName != of.form)
        item("Form", of.formName + QStringLiteral(" (") + of.form + u')');
    else
        item("Form", of.formName.isEmpty() ? of.form : of.formName);
    item("Capital", of.capital);
    item("Culture", of.culture);
    item("Colour", QString::fromStdString(MapRealmColour(&map, static_cast<int>(realm))));

    const RealmTies tied = TiesOf(ties, realm);
    // A realm without ties gets no relations heading at all.
    if (tied.empty())
        return;
    out += "\n### Relations at the current year\n\n";
    const auto related = [&out, &links](std::string_view what, const std::vector<std::size_t>& realms) {
        if (realms.empty())
            return;
        out.append("- ").append(what).append(": ");
        AppendLinks(out, realms, links);
        out += '\n';
    };
    related("Allies", tied.allies);
    related("Enemies", tied.enemies);
    // `suzerains` are the realms this one serves, hence "Vassal of"; its `vassals` make it
    // "Suzerain of" them.
    related("Vassal of", tied.suzerains);
    related("Suzerain of", tied.vassals);
}

void AppendMapRelations(std::string& out, const MapTies& ties, const std::vector<std::string>& links)
{
    // A map without any ties adds no "Relations" heading to World.md.
    if (ties.empty())
        return;
    out += "\n## Relations\n\nThe relations between the realms at the current year, as the map has them.\n";
    // Each pair holds two indices into `links`, written in order around `between`; for vassalage
    // the first realm of the pair is shown as the vassal of the second.
    const auto pairs = [&](std::string_view heading, const std::vector<std::pair<std::size_t, std::size_t>>& list,
                           std::string_view between) {
        if (list.empty())
            return;
        out.append("\n### ").append(heading).append("\n\n");
        for (const auto& [first, second] : list)
            out.append("- ").append(links[first]).append(between).append(links[second]).append("\n");
    };
    pairs("Allies", ties.allies, " and ");
    pairs("Enemies", ties.enemies, " and ");
    pairs("Vassals", ties.vassalage, ", vassal of ");
}

} // namespace chronicle
