/*
 * Reads a catalogue file's parsed TOML into an engine::Catalogue in two phases. First every
 * [[category]] and then every [[table]] is read in order, and each entry's own keys are checked on
 * the spot. Every key that names another table or category (follow, ends, founds, after, and the
 * uses of rulers) is recorded with its position instead of being resolved. Once all names are
 * known, Reader::read resolves those names and runs the whole-catalogue checks in a fixed order,
 * reading [rulers] last, before catalogue_.prepare(). Each check refuses through
 * toml_reading::Refuse, and ReadCatalogue returns the first refusal as its text.
 */
#include "chronicle/catalogue_reader.h"

#include "chronicle/catalogue_names.h"
#include "chronicle/toml_reading.h"
#include "engine/name_rules.h"
#include "looks/category_palette.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace chronicle {

namespace {

using namespace toml_reading;

// A number of years drawn from a range, [MIN, MAX] with 1 <= MIN <= MAX and
// no longer than a chronicle: `lasts` of a lasting event, `reign` of rulers.
std::pair<int, int> YearsRange(const toml::node& node, QStringView key)
{
    // as_array gives null for a value that is not an array; anything but exactly two integers
    // leaves least or most empty and is refused below.
    const toml::array* pair = node.as_array();
    std::optional<std::int64_t> least;
    std::optional<std::int64_t> most;
    if (pair && pair->size() == 2) {
        least = (*pair)[0].value_exact<std::int64_t>();
        most = (*pair)[1].value_exact<std::int64_t>();
    }
    // For example, [5, 3] is refused because MIN > MAX, [0, 4] because MIN < 1, and [2.5, 4]
    // because 2.5 is not an integer.
    if (!least || !most || *least < 1 || *least > *most || *most > engine::kLongestLasting) {
        Refuse(node.source().begin,
               QStringLiteral("\"%1\" must be two whole numbers [MIN, MAX] with 1 <= MIN <= MAX <= %2")
                   .arg(key)
                   .arg(engine::kLongestLasting));
    }
    return {static_cast<int>(*least), static_cast<int>(*most)};
}

// A table or category named by an entry's `ends`, `founds` or `after`,
// resolved once every table is known.
struct NamedTable {
    std::size_t owner;  // the category or table of the entry
    std::size_t entry;
    bool inTable;
    QString name;
    toml::source_position at;
};

// A change of odds of an entry's `after`, its category resolved later.
struct NamedChange {
    std::size_t category;  // the entry's category
    std::size_t entry;
    std::size_t change;    // its place in the entry's `after`
    QString name;
    toml::source_position at;
    toml::source_position timesAt;
};

// A follow-up named by an entry, resolved once every table is known.
struct Follow {
    bool inTable;           // the entry belongs to a follow-up table (else to a category)
    std::size_t owner;      // its table or category
    std::size_t entry;
    QString name;
    toml::source_position at;
};

// One Reader serves one read. Its lists hold the pending references, which are keyed by owner
// index, entry index and whether the owner is a follow-up table, and catalogue_ is moved out at
// the end.
class Reader {
public:
    // Each table's parsed entries go once read: a large catalogue is never held twice.
    engine::Catalogue read(toml::table& root)
    {
        CheckKeys(root, {"category", "table", "rulers"}, u"(a catalogue has [[category]], [[table]] and [rulers])");
        toml::node* categories = root.get("category");
        if (!categories || IsEmptyArray(*categories))
            Refuse({1, 1}, QStringLiteral("the catalogue has no [[category]]"));
        // Running sum of the category weights, refused at the first category that pushes it past
        // kMostWeight.
        int total = 0;
        for (toml::table* category : ArrayOfTables(*categories, u"category")) {
            catalogue_.categories.push_back(readTable(*category, false));
            category->erase("entry");
            total += catalogue_.categories.back().weight;
            if (total > engine::kMostWeight) {
                Refuse(category->source().begin,
                       QStringLiteral("the weights of the categories add up to more than %1").arg(engine::kMostWeight));
            }
        }
        // Follow-up tables are optional; a catalogue may consist of categories alone.
        if (toml::node* tables = root.get("table")) {
            for (toml::table* table : ArrayOfTables(*tables, u"table")) {
                catalogue_.tables.push_back(readTable(*table, true));
                table->erase("entry");
            }
        }
        // resolveFollows must come first: it refuses unknown names, and refuseCycles then looks
        // names up without checking.
        resolveFollows();
        refuseCycles();
        // This sets the indexes of ends, founds and after; checkEndTables, checkNameTables and
        // checkChanges use those indexes.
        resolveHistory();
        checkTableEntries();
        checkEndTables();
        checkNameTables();
        checkChanges();
        // Rulers come last, because their checks use resolved indexes, isEndTable, and the noted
        // unfit names.
        readRulers(root);
        catalogue_.prepare();
        return std::move(catalogue_);
    }

private:
    // A missing weight counts as 1; value_exact refuses a float or a boolean, and the range check
    // refuses 0 and anything above kMostWeight.
    static int weight(const toml::table& table)
    {
        const toml::node* node = table.get("weight");
        if (!node)
            return 1;
        const std::optional<std::int64_t> value = node->value_exact<std::int64_t>();
        if (!value || *value < 1 || *value > engine::kMostWeight) {
            Refuse(node->source().begin,
                   QStringLiteral("\"weight\" must be a whole number from 1 to %1").arg(engine::kMostWeight));
        }
        return static_cast<int>(*value);
    }

    static QString colour(const toml::table& table)
    {
        const toml::node* node = table.get("colour");
        if (!node)
            return {};
        const std::optional<QString> text = String(table, "colour");
        // String gives no value for a non-string, so colour = 5 is refused the same way as a
        // malformed "#RRGGBB".
        if (!text || !looks::IsColourText(*text))
            Refuse(node->source().begin, QStringLiteral("\"colour\" must be a colour written \"#RRGGBB\", "
                                                        "as in \"#0072B2\""));
        return *text;
    }

    static engine::EventText eventText(const toml::table& table, std::string_view key, const QString& source)
    {
        const toml::source_position at = PositionOf(table, key);
        // The line-text checks run before parse, so a text that fails both is refused with the
        // LineTextFault message, quoting its start.
        if (const std::optional<QString> fault = engine::LineTextFault(source))
            Refuse(at, QStringLiteral("\"%1\" %2: \"%3\"").arg(Utf16(key), *fault, engine::VisibleStart(source)));
        std::variant<engine::EventText, QString> parsed = engine::EventText::parse(source);
        if (const QString* fault = std::get_if<QString>(&parsed))
            Refuse(at, *fault);
        return std::get<engine::EventText>(std::move(parsed));
    }

    engine::EntryTable readTable(const toml::table& table, bool followUp)
    {
        const QStringView what = followUp ? u"table" : u"category";
        if (followUp)
            CheckKeys(table, {"name", "entry"}, u"in a [[table]] (it has name and [[table.entry]])");
        else
            CheckKeys(table, {"name", "weight", "colour", "entry"},
                      u"in a [[category]] (it has name, weight, colour and [[category.entry]])");
        engine::EntryTable made;
        const std::optional<QString> name = String(table, "name");
        if (!name)
            Refuse(table.source().begin, QStringLiteral("a %1 needs a name").arg(what));
        const toml::source_position nameAt = PositionOf(table, "name");
        if (name->isEmpty())
            Refuse(nameAt, QStringLiteral("a name must not be empty"));
        if (const std::optional<QString> fault = engine::NameFault(*name))
            Refuse(nameAt, QStringLiteral("the %1 name \"%2\" %3").arg(what, engine::VisibleStart(*name), *fault));
        // Categories and tables have separate name maps, so a table may share its name with a
        // category.
        QHash<QString, std::size_t>& names = followUp ? tableNames_ : categoryNames_;
        if (names.contains(*name))
            Refuse(nameAt, QStringLiteral("the %1 \"%2\" is named twice").arg(what, *name));
        // These names are kept for the chronicle's own lines, so a category may not use them.
        if (!followUp && engine::IsReservedCategoryName(*name)) {
            Refuse(nameAt, QStringLiteral("the category name \"%1\" is taken: beginning, current, pinned, rising, "
                                          "crowning and reign end name the chronicle's own lines")
                               .arg(*name));
        }
        // The table is pushed onto catalogue_ only after this returns, so its current size is the
        // index it will get. Its entries record that index as their owner.
        const std::size_t index = followUp ? catalogue_.tables.size() : catalogue_.categories.size();
        names.insert(*name, index);
        made.name = *name;
        if (!followUp) {
            made.weight = weight(table);
            made.colour = colour(table);
        }

        const toml::node* entries = table.get("entry");
        if (!entries || IsEmptyArray(*entries))
            Refuse(table.source().begin, QStringLiteral("the %1 \"%2\" has no entries").arg(what, *name));
        // Weights are summed per table too; the entry whose weight first pushes the sum past
        // kMostWeight is refused.
        int total = 0;
        for (const toml::table* entry :
             ArrayOfTables(*entries, followUp ? QStringView(u"table.entry") : QStringView(u"category.entry"))) {
            // made.entries.size() is the index the entry is about to take, and it is recorded in
            // any pending references the entry makes.
            made.entries.push_back(readEntry(*entry, followUp, index, made.entries.size()));
            total += made.entries.back().weight;
            if (total > engine::kMostWeight) {
                Refuse(entry->source().begin, QStringLiteral("the weights of the %1 \"%2\" add up to more than %3")
                                                  .arg(what, *name, QString::number(engine::kMostWeight)));
            }
        }
        return made;
    }

    engine::CatalogueEntry readEntry(const toml::table& table, bool followUp, std::size_t owner, std::size_t index)
    {
        // Follow-up entries accept no lasts, ends or after, so those keys are refused here as
        // unknown keys.
        if (followUp)
            CheckKeys(table, {"text", "weight", "follow", "mirror", "result", "founds", "rising", "ends_reign"},
                      u"in a [[table.entry]] (it has text, weight, follow, mirror, result, founds, rising and "
                      u"ends_reign)");
        else
            CheckKeys(table,
                      {"text", "weight", "mirror", "follow", "lasts", "ends", "after", "founds", "rising", "ends_reign"},
                      u"in a [[category.entry]] (it has text, weight, mirror, follow, lasts, ends, after, founds, "
                      u"rising and ends_reign)");
        const std::optional<QString> text = String(table, "text");
        if (!text)
            Refuse(table.source().begin, QStringLiteral("an entry needs a text"));
        engine::CatalogueEntry entry;
        entry.text = eventText(table, "text", *text);
        entry.weight = weight(table);
        const toml::source_position textAt = PositionOf(table, "text");
        // Every follow-up entry's text is noted, because whether its table is drawn for names is
        // known only later.
        if (followUp)
            nameEntries_.note(owner, *text, textAt);
        // Whether a table's entry may name {other} is known once the tables
        // named by `ends` are.
        if (followUp && (entry.text.namesOther() || table.get("mirror")))
            tableEntries_.push_back({owner, index, true, QString(), textAt});
        // A mirror needs a text that names {other}, and it must name {other} itself; for example,
        // text "{realm} meets {other}" needs a mirror such as "{other} meets {realm}".
        if (const std::optional<QString> mirror = String(table, "mirror")) {
            entry.mirror = eventText(table, "mirror", *mirror);
            const toml::source_position mirrorAt = PositionOf(table, "mirror");
            if (!entry.text.namesOther())
                Refuse(mirrorAt, QStringLiteral("a mirror text goes with a text that names {other}"));
            if (!entry.mirror->namesOther()) {
                Refuse(mirrorAt, QStringLiteral("the mirror text must name {other}, "
                                                "so that both lines name each other"));
            }
        } else if (entry.text.namesOther() && !followUp) {
            // Only category entries are refused here for lacking a mirror; a follow-up entry is
            // checked in checkTableEntries once end tables are known.
            Refuse(textAt, QStringLiteral("the text names {other}, so the entry needs a mirror text"));
        }
        // Stored by name and resolved in resolveFollows, since the named table may come later in
        // the file.
        if (const std::optional<QString> follow = String(table, "follow"))
            follows_.push_back({followUp, owner, index, *follow, PositionOf(table, "follow")});
        // History keys are read before ruler keys, because readRulerKeys checks entry.rising,
        // which readHistoryKeys sets.
        readHistoryKeys(table, followUp, owner, index, entry);
        readRulerKeys(table, followUp, owner, index, entry);
        return entry;
    }

    // `ends_reign`, and where {ruler} and {house} stand.
    void readRulerKeys(const toml::table& table, bool followUp, std::size_t owner, std::size_t index,
                       engine::CatalogueEntry& entry)
    {
        if (const toml::node* ends = table.get("ends_reign")) {
            const std::optional<bool> value = ends->value_exact<bool>();
            if (!value)
                Refuse(ends->source().begin, QStringLiteral("\"ends_reign\" must be true or false"));
            entry.endsReign = *value;
            if (*value) {
                // Recorded twice: endsReign_ for the placement check in readRulers, and
                // usesRulers_ so that a missing [rulers] can be refused.
                endsReign_.push_back({owner, index, followUp, QString(), ends->source().begin});
                usesRulers_.push_back({ends->source().begin, true});
            }
        }
        // rising is the risen realm's first line, when that realm has no ruler or house yet.
        if (entry.rising && (entry.rising->namesRuler() || entry.rising->namesHouse())) {
            Refuse(PositionOf(table, "rising"), QStringLiteral("the realm that rises has no ruler yet at its first "
                                                               "line: \"rising\" may not name {ruler} or {house}"));
        }
        // Notes a text or mirror that uses rulers; a {house} is also kept for the check that it
        // appears only in the crowning table.
        const auto note = [&](const std::optional<engine::EventText>& text, std::string_view key) {
            if (!text)
                return;
            const toml::source_position at = PositionOf(table, key);
            if (text->namesRuler() || text->namesHouse())
                usesRulers_.push_back({at, false});
            if (text->namesHouse())
                namesHouse_.push_back({owner, index, followUp, QString(), at});
        };
        note(entry.text, "text");
        note(entry.mirror, "mirror");
    }

    // `lasts`, `ends`, `after`, `result`, `founds` and `rising`.
    void readHistoryKeys(const toml::table& table, bool followUp, std::size_t owner, std::size_t index,
                         engine::CatalogueEntry& entry)
    {
        if (const toml::node* lasts = table.get("lasts")) {
            const auto [least, most] = YearsRange(*lasts, u"lasts");
            entry.lastsMin = least;
            entry.lastsMax = most;
        }
        const std::optional<QString> ends = String(table, "ends");
        // lasts and ends must come together. For example, lasts = [3, 8] without ends is refused
        // at lasts, and ends without lasts is refused at ends.
        if (entry.lasts() && !ends)
            Refuse(PositionOf(table, "lasts"), QStringLiteral("a lasting event needs \"ends\", the table its end line is drawn from"));
        if (ends && !entry.lasts())
            Refuse(PositionOf(table, "ends"), QStringLiteral("\"ends\" goes with \"lasts\""));
        if (ends)
            ends_.push_back({owner, index, followUp, *ends, PositionOf(table, "ends")});

        // Result is refused on category entries here, and its follow-up table is checked against
        // the end tables in checkTableEntries.
        if (const std::optional<QString> result = String(table, "result")) {
            const toml::source_position at = PositionOf(table, "result");
            if (*result == u"annexes")
                entry.result = engine::Outcome::Annexes;
            else if (*result == u"annexed")
                entry.result = engine::Outcome::Annexed;
            else
                Refuse(at, QStringLiteral("\"result\" must be \"annexes\" or \"annexed\""));
            if (!entry.text.namesOther())
                Refuse(at, QStringLiteral("\"result\" goes with a text that names {other}, the realm it ends or that ends this one"));
            if (!followUp)
                Refuse(at, QStringLiteral("\"result\" belongs in the entries of a table named by \"ends\""));
            results_.push_back({owner, index, followUp, QString(), at});
        }

        const std::optional<QString> founds = String(table, "founds");
        // rising and founds must come together, and {new} is allowed only with founds.
        if (const std::optional<QString> rising = String(table, "rising")) {
            if (!founds)
                Refuse(PositionOf(table, "rising"), QStringLiteral("\"rising\" goes with \"founds\""));
            entry.rising = eventText(table, "rising", *rising);
        }
        if (founds) {
            if (!entry.rising) {
                Refuse(PositionOf(table, "founds"),
                       QStringLiteral("a realm that rises needs \"rising\", the first line of its chronicle"));
            }
            founds_.push_back({owner, index, followUp, *founds, PositionOf(table, "founds")});
        } else if (entry.text.namesNew() || (entry.mirror && entry.mirror->namesNew())) {
            // Points at text if it names {new}, else at the mirror.
            Refuse(PositionOf(table, entry.text.namesNew() ? "text" : "mirror"),
                   QStringLiteral("{new} names the realm that an entry with \"founds\" makes rise"));
        }

        // Only category entries get here, since follow-ups refuse after as an unknown key, so
        // owner is a category index.
        if (const toml::node* after = table.get("after"))
            readAfter(*after, owner, index, entry);
    }

    void readAfter(const toml::node& node, std::size_t category, std::size_t index, engine::CatalogueEntry& entry)
    {
        const toml::array* changes = node.as_array();
        if (!changes)
            Refuse(node.source().begin, QStringLiteral("\"after\" must be an array of tables: [ { category = \"NAME\", times = N, years = Y } ]"));
        for (const toml::node& item : *changes) {
            const toml::table* change = item.as_table();
            if (!change) {
                Refuse(item.source().begin, QStringLiteral("\"after\" must be an array of tables: [ { category = \"NAME\", times = N, years = Y } ]"));
            }
            CheckKeys(*change, {"category", "times", "years", "both"},
                      u"in \"after\" (it has category, times, years and both)");
            const std::optional<QString> name = String(*change, "category");
            const std::optional<std::int64_t> times = Integer(*change, "times");
            const std::optional<std::int64_t> years = Integer(*change, "years");
            if (!name || !times || !years) {
                Refuse(change->source().begin,
                       QStringLiteral("a change of odds needs category, times and years"));
            }
            // 0 is allowed, which multiplies the category's weight to zero for those years.
            if (*times < 0)
                Refuse(PositionOf(*change, "times"), QStringLiteral("\"times\" must be 0 or more"));
            if (*years < 1 || *years > engine::kLongestLasting) {
                Refuse(PositionOf(*change, "years"),
                       QStringLiteral("\"years\" must be a whole number from 1 to %1").arg(engine::kLongestLasting));
            }
            engine::OddsChange made;
            // Clamped to kMostWeight + 1 so the int cast cannot overflow. Any clamped value still
            // fails checkChanges, because even a weight of 1 times kMostWeight + 1 exceeds
            // kMostWeight.
            made.times = static_cast<int>(std::min<std::int64_t>(*times, engine::kMostWeight + 1));
            made.years = static_cast<int>(*years);
            if (const toml::node* both = change->get("both")) {
                const std::optional<bool> value = both->value_exact<bool>();
                if (!value)
                    Refuse(both->source().begin, QStringLiteral("\"both\" must be true or false"));
                made.both = *value;
            }
            // entry.after.size() before the push is the index this change takes, and
            // resolveHistory uses it to fill in the category later.
            changes_.push_back({category, index, entry.after.size(), *name, PositionOf(*change, "category"),
                                PositionOf(*change, "times")});
            entry.after.push_back(made);
        }
    }

    void resolveFollows()
    {
        for (const Follow& follow : follows_) {
            const auto found = tableNames_.constFind(follow.name);
            if (found == tableNames_.constEnd()) {
                Refuse(follow.at, QStringLiteral("\"follow\" names the table \"%1\", which the catalogue does not have")
                                      .arg(engine::VisibleStart(follow.name)));
            }
            engine::EntryTable& owner = follow.inTable ? catalogue_.tables[follow.owner] : catalogue_.categories[follow.owner];
            // Follows are stored as int indexes into catalogue_.tables; -1 elsewhere means no
            // follow.
            owner.entries[follow.entry].follow = static_cast<int>(*found);
        }
    }

    // Follow-ups must end: no table may lead back to itself.
    void refuseCycles()
    {
        // An iterative depth-first search over follow-up tables: Open marks tables on the current
        // path, Done marks those fully explored. Only follows from tables are edges, since no
        // follow leads into a category.
        const std::size_t count = catalogue_.tables.size();
        std::vector<std::vector<const Follow*>> out(count);
        for (const Follow& follow : follows_) {
            if (follow.inTable)
                out[follow.owner].push_back(&follow);
        }
        enum class Mark : std::uint8_t { New, Open, Done };
        std::vector<Mark> marks(count, Mark::New);
        struct Step {
            std::size_t table;
            std::size_t next;
        };
        std::vector<Step> path;
        for (std::size_t start = 0; start < count; ++start) {
            if (marks[start] != Mark::New)
                continue;
            marks[start] = Mark::Open;
            path.push_back({start, 0});
            while (!path.empty()) {
                Step& step = path.back();
                // All of this table's follows have been tried, so it can no longer be part of a
                // cycle.
                if (step.next == out[step.table].size()) {
                    marks[step.table] = Mark::Done;
                    path.pop_back();
                    continue;
                }
                // next is advanced before any push_back, because a push may reallocate path and
                // leave step dangling.
                const Follow& follow = *out[step.table][step.next++];
                const std::size_t target = static_cast<std::size_t>(tableNames_.value(follow.name));
                // A target on the current path closes a cycle. This includes a table that follows
                // itself, which is reported as "A -> A".
                if (marks[target] == Mark::Open)
                    refuseCycle(path, target, follow);
                // Done targets are skipped: everything reachable from them has already been found
                // to end.
                if (marks[target] == Mark::New) {
                    marks[target] = Mark::Open;
                    path.push_back({target, 0});
                }
            }
        }
    }

    // Names the tables from the target's first place on the path to the end, then the target
    // again. For example, path A, B, C with C following B gives "B -> C -> B".
    template <typename Path>
    [[noreturn]] void refuseCycle(const Path& path, std::size_t target, const Follow& closing)
    {
        QStringList names;
        bool inCycle = false;
        for (const auto& step : path) {
            inCycle = inCycle || step.table == target;
            if (inCycle)
                names.push_back(catalogue_.tables[step.table].name);
        }
        names.push_back(catalogue_.tables[target].name);
        Refuse(closing.at, QStringLiteral("the follow-ups of the table \"%1\" come back to it: %2")
                               .arg(catalogue_.tables[target].name, names.join(QStringLiteral(" -> "))));
    }

    engine::CatalogueEntry& entryOf(const NamedTable& named)
    {
        engine::EntryTable& owner = named.inTable ? catalogue_.tables[named.owner] : catalogue_.categories[named.owner];
        return owner.entries[named.entry];
    }

    // Turns a name recorded by ends or founds into a table index, refusing a name no table has.
    int tableNamed(const NamedTable& named, const char* key)
    {
        const auto found = tableNames_.constFind(named.name);
        if (found == tableNames_.constEnd()) {
            Refuse(named.at, QStringLiteral("\"%1\" names the table \"%2\", which the catalogue does not have")
                                 .arg(QLatin1StringView(key), named.name));
        }
        return static_cast<int>(*found);
    }

    void resolveHistory()
    {
        for (const NamedTable& named : ends_)
            entryOf(named).ends = tableNamed(named, "ends");
        for (const NamedTable& named : founds_)
            entryOf(named).founds = tableNamed(named, "founds");
        for (const NamedChange& change : changes_) {
            const auto found = categoryNames_.constFind(change.name);
            if (found == categoryNames_.constEnd()) {
                Refuse(change.at, QStringLiteral("\"after\" names the category \"%1\", which the catalogue does "
                                                 "not have")
                                      .arg(change.name));
            }
            // after exists only on category entries, so change.category indexes categories.
            catalogue_.categories[change.category].entries[change.entry].after[change.change].category =
                static_cast<int>(*found);
        }
    }

    // Whether the table is named by some `ends`.
    bool isEndTable(std::size_t table) const
    {
        // A linear scan over every ends; the names are all known by now, since resolveHistory
        // refused unknown ones.
        for (const NamedTable& named : ends_) {
            if (tableNames_.value(named.name) == table)
                return true;
        }
        return false;
    }

    // {other} and mirrors in a table's entries belong to the end tables of
    // lasting events, and `result` too.
    void checkTableEntries()
    {
        // results were noted only on follow-up entries, so owner is a table index.
        for (const NamedTable& named : results_) {
            if (!isEndTable(named.owner))
                Refuse(named.at, QStringLiteral("\"result\" belongs in the entries of a table named by \"ends\""));
        }
        for (const NamedTable& named : tableEntries_) {
            const engine::CatalogueEntry& entry = entryOf(named);
            // A table that no ends names may not hold {other}; a mirror alone is already refused
            // at read unless the text names {other}.
            if (!isEndTable(named.owner)) {
                if (entry.text.namesOther()) {
                    Refuse(named.at, QStringLiteral("{other} belongs in the entries of a category or of a table "
                                                    "named by \"ends\", not in a follow-up table"));
                }
                continue;
            }
            if (entry.text.namesOther() && !entry.mirror)
                Refuse(named.at, QStringLiteral("the text names {other}, so the entry needs a mirror text"));
        }
    }

    // The end lines of a lasting event between two realms name both; those
    // of a realm's own name no other.
    void checkEndTables()
    {
        // Every end line must match its lasting event about {other}. For example, the event
        // "{realm} wars with {other}" with an end entry "peace returns" is refused.
        for (const NamedTable& named : ends_) {
            const bool between = entryOf(named).text.namesOther();
            const engine::EntryTable& table = catalogue_.tables[static_cast<std::size_t>(entryOf(named).ends)];
            for (const engine::CatalogueEntry& end : table.entries) {
                if (end.text.namesOther() != between) {
                    Refuse(named.at, between
                                         ? QStringLiteral("the event names {other}, so every entry of its end table "
                                                          "\"%1\" must name {other} and have a mirror")
                                               .arg(table.name)
                                         : QStringLiteral("the event names no {other}, so no entry of its end table "
                                                          "\"%1\" may name {other}")
                                               .arg(table.name));
                }
            }
        }
    }

    // A realm's name is drawn whole: no placeholders, no follow-ups, and
    // each a name.
    void checkNameTables()
    {
        for (const NamedTable& named : founds_) {
            const engine::EntryTable& table = catalogue_.tables[static_cast<std::size_t>(entryOf(named).founds)];
            // Table entries whose text could not be a realm's name are refused first, before the
            // whole-draw checks.
            nameEntries_.refuseUnfit(entryOf(named).founds, true, table.name, u"the realms that rise");
            for (const engine::CatalogueEntry& name : table.entries) {
                // A name is used exactly as drawn, so placeholders, follow-ups, mirrors and founds
                // would not fit.
                if (name.text.hasPlaceholders() || name.follow >= 0 || name.mirror || name.founds >= 0) {
                    Refuse(named.at, QStringLiteral("the names of the table \"%1\" are drawn whole: its entries "
                                                    "may hold no placeholders and no follow-ups")
                                         .arg(table.name));
                }
            }
        }
    }

    // A draw rolls at most kMostWeight: one change alone must keep the
    // categories within it. (Several changes in force together are scaled
    // down in the draw.)
    void checkChanges()
    {
        // Example: category weights 5, 3 and 2 sum to 10; times = 4 on the weight-3 category gives
        // 10 - 3 + 12 = 19, which must not exceed kMostWeight.
        int total = 0;
        for (const engine::EntryTable& category : catalogue_.categories)
            total += category.weight;
        for (const NamedChange& named : changes_) {
            const engine::OddsChange& change = catalogue_.categories[named.category].entries[named.entry].after[named.change];
            // Held as int64 so that weight * times, each at most about kMostWeight, cannot
            // overflow.
            const std::int64_t weight = catalogue_.categories[static_cast<std::size_t>(change.category)].weight;
            if (total - weight + weight * change.times > engine::kMostWeight) {
                Refuse(named.timesAt, QStringLiteral("\"times\" makes the weights of the categories add up to "
                                                     "more than %1, more than a draw can roll")
                                          .arg(engine::kMostWeight));
            }
        }
    }

    // The table a key of [rulers] names.
    int rulerTable(const toml::table& section, std::string_view key)
    {
        // A missing key gives -1, which is how the optional houses and epithets are marked absent.
        const std::optional<QString> name = String(section, key);
        if (!name)
            return -1;
        const auto found = tableNames_.constFind(*name);
        if (found == tableNames_.constEnd()) {
            Refuse(PositionOf(section, key), QStringLiteral("\"%1\" names the table \"%2\", which the catalogue does "
                                                            "not have")
                                                 .arg(Utf16(key), engine::VisibleStart(*name)));
        }
        return static_cast<int>(*found);
    }

    void readRulers(const toml::table& root)
    {
        const toml::node* node = root.get("rulers");
        if (!node) {
            if (!usesRulers_.empty()) {
                // Report the earliest use in the file by line and column, since categories are
                // read before tables whatever their order in the file.
                const RulerUse& first = *std::min_element(
                    usesRulers_.begin(), usesRulers_.end(), [](const RulerUse& a, const RulerUse& b) {
                        return std::pair(a.at.line, a.at.column) < std::pair(b.at.line, b.at.column);
                    });
                Refuse(first.at, first.endsReign
                                     ? QStringLiteral("\"ends_reign\" needs a [rulers] section, the line of rulers "
                                                      "whose reign it ends")
                                     : QStringLiteral("{ruler} and {house} need a [rulers] section, the line of "
                                                      "rulers they name"));
            }
            return;
        }
        const toml::table* section = node->as_table();
        if (!section)
            Refuse(node->source().begin, QStringLiteral("\"rulers\" must be a table: [rulers]"));
        CheckKeys(*section, {"title", "names", "reign", "crowned", "ends", "houses", "new_house", "epithets"},
                  u"in [rulers] (it has title, names, reign, crowned, ends, houses, new_house and epithets)");
        // The required keys are checked before any is read, so the rulerTable calls for names,
        // crowned and ends below never return -1.
        static constexpr std::pair<std::string_view, const char*> kRequired[] = {
            {"names", "the table of given names"},
            {"reign", "the length of a reign in years, [MIN, MAX]"},
            {"crowned", "the table of the crowning line"},
            {"ends", "the table of the line that ends a reign"}};
        for (const auto& [key, what] : kRequired) {
            if (!section->get(key)) {
                Refuse(section->source().begin,
                       QStringLiteral("[rulers] needs \"%1\", %2").arg(Utf16(key), QLatin1StringView(what)));
            }
        }
        engine::RulerSection rulers;
        // An empty title is treated as no title and is left at the model's default.
        if (const std::optional<QString> title = String(*section, "title"); title && !title->isEmpty()) {
            if (const std::optional<QString> fault = engine::NameFault(*title)) {
                Refuse(PositionOf(*section, "title"),
                       QStringLiteral("\"title\" %1: \"%2\"").arg(*fault, engine::VisibleStart(*title)));
            }
            rulers.title = *title;
        }
        // reign is present, since kRequired checked it, so get("reign") is not null.
        const auto [least, most] = YearsRange(*section->get("reign"), u"reign");
        rulers.reignMin = least;
        rulers.reignMax = most;
        rulers.names = rulerTable(*section, "names");
        rulers.crowned = rulerTable(*section, "crowned");
        rulers.ends = rulerTable(*section, "ends");
        rulers.houses = rulerTable(*section, "houses");
        rulers.epithets = rulerTable(*section, "epithets");
        if (const std::optional<std::int64_t> chance = Integer(*section, "new_house")) {
            const toml::source_position at = PositionOf(*section, "new_house");
            if (*chance < 0 || *chance > 100)
                Refuse(at, QStringLiteral("\"new_house\" must be a whole number from 0 to 100, a chance in percent"));
            // houses is read above, so this check sees whether it was given.
            if (rulers.houses < 0)
                Refuse(at, QStringLiteral("\"new_house\" goes with \"houses\", the table of house names"));
            rulers.newHouse = static_cast<int>(*chance);
        }

        // Names, houses and epithets are drawn whole.
        for (const std::string_view key : {"names", "houses", "epithets"}) {
            // This looks the table up again, giving the same index that was stored above; a -1 for
            // an absent houses or epithets is skipped.
            const int table = rulerTable(*section, key);
            if (table < 0)
                continue;
            const engine::EntryTable& names = catalogue_.tables[static_cast<std::size_t>(table)];
            // realm = false selects the ruler-name rule, which is stricter than a risen realm's.
            nameEntries_.refuseUnfit(table, false, names.name, QStringLiteral("rulers (\"%1\")").arg(Utf16(key)));
            for (const engine::CatalogueEntry& name : names.entries) {
                if (name.text.hasPlaceholders() || name.follow >= 0 || name.mirror || name.founds >= 0
                    || name.result != engine::Outcome::None || name.endsReign) {
                    Refuse(PositionOf(*section, key),
                           QStringLiteral("the names of the table \"%1\" are drawn whole: its entries may hold no "
                                          "placeholders and no follow-ups")
                               .arg(names.name));
                }
            }
        }
        // The crowning and end lines are the realm's own.
        for (const std::string_view key : {"crowned", "ends"}) {
            // crowned and ends are required, so the index here is never -1.
            const engine::EntryTable& lines = catalogue_.tables[static_cast<std::size_t>(rulerTable(*section, key))];
            for (const engine::CatalogueEntry& line : lines.entries) {
                if (line.text.namesOther() || line.mirror || line.result != engine::Outcome::None || line.founds >= 0
                    || line.endsReign) {
                    Refuse(PositionOf(*section, key),
                           QStringLiteral("the lines of the table \"%1\" are the realm's own: its entries may not "
                                          "name {other} nor have result, founds, rising or ends_reign")
                               .arg(lines.name));
                }
            }
        }
        // {house} names the house of the ruler being crowned.
        for (const NamedTable& named : namesHouse_) {
            // {house} in any text or mirror outside the crowning table's entries is refused.
            if (!named.inTable || static_cast<int>(named.owner) != rulers.crowned) {
                Refuse(named.at, QStringLiteral("{house} belongs in the entries of the crowning table \"%1\"")
                                     .arg(catalogue_.tables[static_cast<std::size_t>(rulers.crowned)].name));
            }
        }
        // A reign ends with a line of its realm's own draw.
        for (const NamedTable& named : endsReign_) {
            // Category entries may always end a reign; a follow-up entry may only if its table is
            // named by some ends.
            if (named.inTable && !isEndTable(named.owner)) {
                Refuse(named.at, QStringLiteral("\"ends_reign\" belongs on an entry of a category or of a table "
                                                "named by a lasting event's \"ends\""));
            }
        }
        // Stored only after every check has passed.
        catalogue_.rulers = rulers;
    }

    engine::Catalogue catalogue_;
    // Name-to-index maps filled as tables are read, and used to resolve every name reference.
    QHash<QString, std::size_t> categoryNames_;
    QHash<QString, std::size_t> tableNames_;
    std::vector<Follow> follows_;
    std::vector<NamedTable> ends_;
    std::vector<NamedTable> founds_;
    std::vector<NamedTable> results_;
    std::vector<NamedTable> tableEntries_;  // table entries with {other} or a mirror
    std::vector<NamedChange> changes_;
    // ends_reign, {ruler} and {house}, which need [rulers].
    struct RulerUse {
        toml::source_position at;
        bool endsReign;
    };
    // Every use of ends_reign, {ruler} or {house}, with its position, for the refusal when
    // [rulers] is missing.
    std::vector<RulerUse> usesRulers_;
    std::vector<NamedTable> namesHouse_;  // texts and mirrors that name {house}
    std::vector<NamedTable> endsReign_;
    NameEntries nameEntries_;  // the entries of tables that could not be names
};

} // namespace

// A fresh Reader per call, so its pending references never carry over between files.
std::variant<engine::Catalogue, QString> ReadCatalogue(std::string_view text, const QString& fileName)
{
    return toml_reading::ReadTomlFile<engine::Catalogue>(text, fileName,
                                                 [](toml::table& root) { return Reader().read(root); });
}

} // namespace chronicle
