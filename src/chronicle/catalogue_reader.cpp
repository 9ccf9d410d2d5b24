#include "chronicle/catalogue_reader.h"

#include "chronicle/category_palette.h"
#include "engine/name_rules.h"
#include "chronicle/toml_reading.h"

#include <QHash>

#include <optional>
#include <string>
#include <vector>

namespace chronicle {

namespace {

using toml_reading::ArrayOfTables;
using toml_reading::CheckKeys;
using toml_reading::IsEmptyArray;
using toml_reading::PositionOf;
using toml_reading::Refuse;
using toml_reading::String;
using toml_reading::Utf16;

// A follow-up named by an entry, resolved once every table is known.
struct Follow {
    bool inTable;           // the entry belongs to a follow-up table (else to a category)
    std::size_t owner;      // its table or category
    std::size_t entry;
    QString name;
    toml::source_position at;
};

class Reader {
public:
    Catalogue read(const toml::table& root)
    {
        CheckKeys(root, {"category", "table"}, u"(a catalogue has [[category]] and [[table]])");
        const toml::node* categories = root.get("category");
        if (!categories || IsEmptyArray(*categories))
            Refuse({1, 1}, QStringLiteral("the catalogue has no [[category]]"));
        int total = 0;
        for (const toml::table* category : ArrayOfTables(*categories, u"category")) {
            catalogue_.categories.push_back(readTable(*category, false));
            total += catalogue_.categories.back().weight;
            if (total > kMostWeight) {
                Refuse(category->source().begin,
                       QStringLiteral("the weights of the categories add up to more than %1").arg(kMostWeight));
            }
        }
        if (const toml::node* tables = root.get("table")) {
            for (const toml::table* table : ArrayOfTables(*tables, u"table"))
                catalogue_.tables.push_back(readTable(*table, true));
        }
        resolveFollows();
        refuseCycles();
        catalogue_.prepare();
        return std::move(catalogue_);
    }

private:
    static int weight(const toml::table& table)
    {
        const toml::node* node = table.get("weight");
        if (!node)
            return 1;
        const std::optional<std::int64_t> value = node->value_exact<std::int64_t>();
        if (!value || *value < 1 || *value > kMostWeight) {
            Refuse(node->source().begin,
                   QStringLiteral("\"weight\" must be a whole number from 1 to %1").arg(kMostWeight));
        }
        return static_cast<int>(*value);
    }

    static QString colour(const toml::table& table)
    {
        const toml::node* node = table.get("colour");
        if (!node)
            return {};
        const std::optional<QString> text = String(table, "colour");
        if (!text || !IsColourText(*text))
            Refuse(node->source().begin, QStringLiteral("\"colour\" must be a colour written \"#RRGGBB\", "
                                                        "as in \"#0072B2\""));
        return *text;
    }

    static EventText eventText(const toml::table& table, std::string_view key, const QString& source)
    {
        const toml::source_position at = PositionOf(table, key);
        if (const std::optional<QString> fault = LineTextFault(source))
            Refuse(at, QStringLiteral("\"%1\" %2: \"%3\"").arg(Utf16(key), *fault, VisibleStart(source)));
        std::variant<EventText, QString> parsed = EventText::parse(source);
        if (const QString* fault = std::get_if<QString>(&parsed))
            Refuse(at, *fault);
        return std::get<EventText>(std::move(parsed));
    }

    EntryTable readTable(const toml::table& table, bool followUp)
    {
        const QStringView what = followUp ? u"table" : u"category";
        if (followUp)
            CheckKeys(table, {"name", "entry"}, u"in a [[table]] (it has name and [[table.entry]])");
        else
            CheckKeys(table, {"name", "weight", "colour", "entry"},
                      u"in a [[category]] (it has name, weight, colour and [[category.entry]])");
        EntryTable made;
        const std::optional<QString> name = String(table, "name");
        if (!name)
            Refuse(table.source().begin, QStringLiteral("a %1 needs a name").arg(what));
        const toml::source_position nameAt = PositionOf(table, "name");
        if (name->isEmpty())
            Refuse(nameAt, QStringLiteral("a name must not be empty"));
        if (const std::optional<QString> fault = NameFault(*name))
            Refuse(nameAt, QStringLiteral("the %1 name \"%2\" %3").arg(what, VisibleStart(*name), *fault));
        QHash<QString, std::size_t>& names = followUp ? tableNames_ : categoryNames_;
        if (names.contains(*name))
            Refuse(nameAt, QStringLiteral("the %1 \"%2\" is named twice").arg(what, *name));
        if (!followUp && IsReservedCategoryName(*name)) {
            Refuse(nameAt, QStringLiteral("the category name \"%1\" is taken: beginning, current and pinned "
                                          "name the chronicle's own lines")
                               .arg(*name));
        }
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
        int total = 0;
        for (const toml::table* entry :
             ArrayOfTables(*entries, followUp ? QStringView(u"table.entry") : QStringView(u"category.entry"))) {
            made.entries.push_back(readEntry(*entry, followUp, index, made.entries.size()));
            total += made.entries.back().weight;
            if (total > kMostWeight) {
                Refuse(entry->source().begin, QStringLiteral("the weights of the %1 \"%2\" add up to more than %3")
                                                  .arg(what, *name, QString::number(kMostWeight)));
            }
        }
        return made;
    }

    CatalogueEntry readEntry(const toml::table& table, bool followUp, std::size_t owner, std::size_t index)
    {
        if (followUp)
            CheckKeys(table, {"text", "weight", "follow"}, u"in a [[table.entry]] (it has text, weight and follow)");
        else
            CheckKeys(table, {"text", "weight", "mirror", "follow"},
                      u"in a [[category.entry]] (it has text, weight, mirror and follow)");
        const std::optional<QString> text = String(table, "text");
        if (!text)
            Refuse(table.source().begin, QStringLiteral("an entry needs a text"));
        CatalogueEntry entry{eventText(table, "text", *text), std::nullopt, weight(table), -1};
        const toml::source_position textAt = PositionOf(table, "text");
        if (followUp && entry.text.namesOther()) {
            Refuse(textAt, QStringLiteral("{other} belongs in the entries of a category, "
                                          "not in a follow-up table"));
        }
        if (const std::optional<QString> mirror = String(table, "mirror")) {
            entry.mirror = eventText(table, "mirror", *mirror);
            const toml::source_position mirrorAt = PositionOf(table, "mirror");
            if (!entry.text.namesOther())
                Refuse(mirrorAt, QStringLiteral("a mirror text goes with a text that names {other}"));
            if (!entry.mirror->namesOther()) {
                Refuse(mirrorAt, QStringLiteral("the mirror text must name {other}, "
                                                "so that both lines name each other"));
            }
        } else if (entry.text.namesOther()) {
            Refuse(textAt, QStringLiteral("the text names {other}, so the entry needs a mirror text"));
        }
        if (const std::optional<QString> follow = String(table, "follow"))
            follows_.push_back({followUp, owner, index, *follow, PositionOf(table, "follow")});
        return entry;
    }

    void resolveFollows()
    {
        for (const Follow& follow : follows_) {
            const auto found = tableNames_.constFind(follow.name);
            if (found == tableNames_.constEnd()) {
                Refuse(follow.at, QStringLiteral("\"follow\" names the table \"%1\", which the catalogue does not have")
                                      .arg(VisibleStart(follow.name)));
            }
            EntryTable& owner = follow.inTable ? catalogue_.tables[follow.owner] : catalogue_.categories[follow.owner];
            owner.entries[follow.entry].follow = static_cast<int>(*found);
        }
    }

    // Follow-ups must end: no table may lead back to itself.
    void refuseCycles()
    {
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
                if (step.next == out[step.table].size()) {
                    marks[step.table] = Mark::Done;
                    path.pop_back();
                    continue;
                }
                const Follow& follow = *out[step.table][step.next++];
                const std::size_t target = static_cast<std::size_t>(tableNames_.value(follow.name));
                if (marks[target] == Mark::Open)
                    refuseCycle(path, target, follow);
                if (marks[target] == Mark::New) {
                    marks[target] = Mark::Open;
                    path.push_back({target, 0});
                }
            }
        }
    }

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

    Catalogue catalogue_;
    QHash<QString, std::size_t> categoryNames_;
    QHash<QString, std::size_t> tableNames_;
    std::vector<Follow> follows_;
};

} // namespace

std::variant<Catalogue, QString> ReadCatalogue(std::string_view text, const QString& fileName)
{
    return toml_reading::ReadTomlFile<Catalogue>(text, fileName,
                                                 [](const toml::table& root) { return Reader().read(root); });
}

} // namespace chronicle
