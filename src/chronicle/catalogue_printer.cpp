/*
 * Writes an engine::Catalogue back out as catalogue-file TOML. PrintCatalogue starts with the
 * comment guide. When the catalogue has rulers, it adds the rulers guide and the [rulers] section.
 * It then writes every category, followed by every follow-up table. References that the model
 * holds as indexes (follow, ends, founds, the category of an after change, and the ruler tables)
 * are written as the names of the tables they point at, so the text reads back by name. Keys left
 * at their defaults are skipped.
 */
#include "chronicle/catalogue_printer.h"

#include "chronicle/toml_writing.h"

namespace chronicle {

namespace {

// Made only of comment lines, so reading the printed file back ignores it.
constexpr char kGuide[] =
    "# An event catalogue for yearsmith-chronicle (--catalogue FILE).\n"
    "#\n"
    "# [[category]]        name (shown in csv and json), weight (default 1),\n"
    "#                     colour (\"#RRGGBB\" on the html page; default: its palette)\n"
    "# [[category.entry]]  text, weight (default 1), follow, mirror,\n"
    "#                     lasts, ends, after, founds, rising\n"
    "# [[table]]           a follow-up table: name\n"
    "# [[table.entry]]     text, weight (default 1), follow;\n"
    "#                     in a table named by \"ends\": mirror, result, founds, rising\n"
    "#\n"
    "# A draw picks a category by weight, then one of its entries by weight;\n"
    "# \"follow\" names a [[table]] whose draw is appended to the entry's text.\n"
    "# In a text, {realm} is the realm's name and {other} the other realm of an\n"
    "# event between two realms, whose \"mirror\" text goes into the other realm's\n"
    "# chronicle in the same year; {{ and }} write braces.\n"
    "#\n"
    "# lasts = [MIN, MAX] makes a lasting event, which ends MIN to MAX years later\n"
    "# with a line drawn from the table named by \"ends\"; an end line with\n"
    "# result = \"annexes\" ends {other}'s chronicle, \"annexed\" the realm's own.\n"
    "# founds = \"TABLE\" makes a realm rise, named {new} from that table, whose\n"
    "# chronicle begins with the \"rising\" line ({other}: the realm that founded it).\n"
    "# after = [ { category = \"NAME\", times = N, years = Y, both = true } ]\n"
    "# multiplies the weight of that category by N for the Y years after the line,\n"
    "# in the realm (and in {other}'s chronicle with both = true).\n";

// The guide to [rulers], for a catalogue that has them.
constexpr char kRulersGuide[] =
    "#\n"
    "# [rulers] gives every realm a line of rulers: a ruler is crowned at the\n"
    "# realm's first line with a line from the table \"crowned\", reigns a length\n"
    "# drawn from reign = [MIN, MAX] and ends with a line from the table \"ends\".\n"
    "# {ruler} names the reigning ruler (title, given name from \"names\", regnal\n"
    "# number, and the epithet from \"epithets\" once the reign ends); {house} in\n"
    "# the crowning line names the house from \"houses\", which a succession\n"
    "# changes with the chance new_house in percent. An entry with\n"
    "# ends_reign = true ends the reign of the realm's ruler in its year.\n";

using toml_writing::AppendKey;
using toml_writing::AppendString;

// 1 is what the reader assumes when weight is missing, so leaving it out reads back the same.
void AppendWeight(std::string& out, int weight)
{
    if (weight != 1)
        out += "weight = " + std::to_string(weight) + '\n';
}

// `lasts`, `ends`, `after`, `result`, `founds` and `rising`.
void AppendHistoryKeys(std::string& out, const engine::Catalogue& catalogue, const engine::CatalogueEntry& entry)
{
    // ends is written only together with lasts, since the reader refuses either one without the
    // other.
    if (entry.lasts()) {
        out += "lasts = [" + std::to_string(entry.lastsMin) + ", " + std::to_string(entry.lastsMax) + "]\n";
        AppendKey(out, "ends", catalogue.tables[static_cast<std::size_t>(entry.ends)].name);
    }
    if (!entry.after.empty()) {
        out += "after = [";
        for (std::size_t i = 0; i < entry.after.size(); ++i) {
            const engine::OddsChange& change = entry.after[i];
            // Two changes print as after = [ { category = "War", times = 3, years = 10 }, {
            // category = "Plague", times = 2, years = 5, both = true } ].
            out += i == 0 ? " { category = " : ", { category = ";
            AppendString(out, catalogue.categories[static_cast<std::size_t>(change.category)].name);
            out += ", times = " + std::to_string(change.times) + ", years = " + std::to_string(change.years);
            out += change.both ? ", both = true }" : " }";
        }
        out += " ]\n";
    }
    if (entry.result != engine::Outcome::None)
        out += entry.result == engine::Outcome::Annexes ? "result = \"annexes\"\n" : "result = \"annexed\"\n";
    // rising is written together with founds because the reader requires the two together, which
    // is also why rising is present here.
    if (entry.founds >= 0) {
        AppendKey(out, "founds", catalogue.tables[static_cast<std::size_t>(entry.founds)].name);
        AppendKey(out, "rising", entry.rising->source());
    }
    if (entry.endsReign)
        out += "ends_reign = true\n";
}

// The table indexes in rulers are written back as table names; the lambda looks each one up in
// catalogue.tables.
void AppendRulers(std::string& out, const engine::Catalogue& catalogue, const engine::RulerSection& rulers)
{
    const auto table = [&](int index) { return catalogue.tables[static_cast<std::size_t>(index)].name; };
    out += "\n[rulers]\n";
    AppendKey(out, "title", rulers.title);
    AppendKey(out, "names", table(rulers.names));
    out += "reign = [" + std::to_string(rulers.reignMin) + ", " + std::to_string(rulers.reignMax) + "]\n";
    AppendKey(out, "crowned", table(rulers.crowned));
    AppendKey(out, "ends", table(rulers.ends));
    // new_house is written only with houses, because the reader refuses new_house without houses.
    if (rulers.houses >= 0) {
        AppendKey(out, "houses", table(rulers.houses));
        out += "new_house = " + std::to_string(rulers.newHouse) + '\n';
    }
    if (rulers.epithets >= 0)
        AppendKey(out, "epithets", table(rulers.epithets));
}

void AppendTable(std::string& out, const engine::Catalogue& catalogue, const engine::EntryTable& table, bool followUp)
{
    // weight and colour are written only for categories, since the reader refuses them in a
    // [[table]].
    out += followUp ? "\n[[table]]\n" : "\n[[category]]\n";
    AppendKey(out, "name", table.name);
    if (!followUp) {
        AppendWeight(out, table.weight);
        // An empty colour means none was given, so the category keeps its palette colour.
        if (!table.colour.isEmpty())
            AppendKey(out, "colour", table.colour);
    }
    for (const engine::CatalogueEntry& entry : table.entries) {
        out += followUp ? "\n[[table.entry]]\n" : "\n[[category.entry]]\n";
        AppendKey(out, "text", entry.text.source());
        if (entry.mirror)
            AppendKey(out, "mirror", entry.mirror->source());
        AppendWeight(out, entry.weight);
        if (entry.follow >= 0)
            AppendKey(out, "follow", catalogue.tables[static_cast<std::size_t>(entry.follow)].name);
        AppendHistoryKeys(out, catalogue, entry);
    }
}

} // namespace

std::string PrintCatalogue(const engine::Catalogue& catalogue)
{
    std::string out = kGuide;
    if (catalogue.rulers) {
        out += kRulersGuide;
        AppendRulers(out, catalogue, *catalogue.rulers);
    }
    // Categories and tables are written in model order, so reading back gives every table the same
    // index that the printed references were taken from.
    for (const engine::EntryTable& category : catalogue.categories)
        AppendTable(out, catalogue, category, false);
    for (const engine::EntryTable& table : catalogue.tables)
        AppendTable(out, catalogue, table, true);
    return out;
}

} // namespace chronicle
