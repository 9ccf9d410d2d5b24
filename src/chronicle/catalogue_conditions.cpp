/*
 * Reads and checks the keys that restrict when a catalogue entry can be drawn and how a lasting
 * event ends. ConditionKeys::read runs once per entry. It fills the entry's when, result, outcome,
 * endsLasting and annexedElsewhere, refuses contradictions it can see at once, and records the
 * positions of keys whose fitness depends on the whole catalogue. ConditionKeys::check runs after
 * the catalogue is complete and its rulers read, and uses those recorded positions. ConditionName
 * and OutcomeName turn the enums back into the words a catalogue file uses.
 */
#include "chronicle/catalogue_conditions.h"

#include "chronicle/toml_reading.h"
#include "engine/name_rules.h"

#include <QStringList>

#include <algorithm>
#include <string_view>
#include <utility>

namespace chronicle {

namespace {

using namespace toml_reading;

// Pairs a condition's spelling in a file with its value; kConditions is the one list used both to
// read a condition and to name it.
struct Named {
    std::u16string_view name;
    engine::Condition when;
};

constexpr Named kConditions[] = {
    {u"at war", engine::Condition::AtWar},
    {u"at peace", engine::Condition::AtPeace},
    {u"at war with other", engine::Condition::AtWarWithOther},
    {u"conquered", engine::Condition::Conquered},
    {u"lost", engine::Condition::Lost},
    {u"short reign", engine::Condition::ShortReign},
    {u"long reign", engine::Condition::LongReign},
};

} // namespace

// Linear search over kConditions; a condition not in the list, such as Condition::None, gives an
// empty string.
QString ConditionName(engine::Condition when)
{
    for (const Named& named : kConditions) {
        if (named.when == when)
            return QString::fromUtf16(named.name.data(), static_cast<qsizetype>(named.name.size()));
    }
    return {};
}

// None, and any value the switch does not return for, gives an empty string.
QString OutcomeName(engine::EventOutcome outcome)
{
    switch (outcome) {
    case engine::EventOutcome::Won: return QStringLiteral("won");
    case engine::EventOutcome::Lost: return QStringLiteral("lost");
    case engine::EventOutcome::Even: return QStringLiteral("even");
    case engine::EventOutcome::None: break;
    }
    return {};
}

void ConditionKeys::read(const toml::table& table, bool followUp, std::size_t owner, std::size_t index,
                         engine::CatalogueEntry& entry)
{
    // A "when" that is present but not a string yields no value here and is refused in the else
    // branch below.
    if (const std::optional<QString> when = String(table, "when")) {
        const toml::source_position at = PositionOf(table, "when");
        bool known = false;
        // The loop does not break, but the spellings differ, so at most one entry matches.
        for (const Named& named : kConditions) {
            if (QStringView(*when) == QStringView(named.name.data(), static_cast<qsizetype>(named.name.size()))) {
                entry.when = named.when;
                known = true;
            }
        }
        if (!known) {
            Refuse(at, QStringLiteral("unknown condition \"%1\" in \"when\" (the conditions are \"at war\", \"at "
                                      "peace\", \"at war with other\", \"conquered\", \"lost\", \"short reign\" and "
                                      "\"long reign\")")
                           .arg(*when));
        }
        // This condition draws {other} from the realms at war, so the entry must be a category
        // entry (not a follow-up), name {other}, and not last.
        if (entry.when == engine::Condition::AtWarWithOther && (followUp || !entry.text.namesOther() || entry.lasts())) {
            Refuse(at, QStringLiteral("\"at war with other\" draws {other} among the realms at war with this one: it "
                                      "goes on an entry of a category that names {other} and does not last"));
        }
        // Every condition whose bit differs from kAtWar is recorded, so that check can refuse it
        // when the catalogue has no [rulers].
        const unsigned bit = engine::ConditionBit(entry.when);
        if (bit != engine::kAtWar)
            reignConditions_.push_back({owner, index, followUp, at});
        // A condition inside a follow-up table is recorded so that check can test whether that
        // table may hold one.
        if (followUp)
            whenInTables_.push_back({owner, index, true, at});
    } else if (table.get("when")) {
        Refuse(PositionOf(table, "when"), QStringLiteral("\"when\" must be a condition in quotes: \"at war\""));
    }

    if (const std::optional<QString> result = String(table, "result")) {
        const toml::source_position at = PositionOf(table, "result");
        if (*result == u"annexes")
            entry.result = engine::Outcome::Annexes;
        else if (*result == u"annexed")
            entry.result = engine::Outcome::Annexed;
        else
            Refuse(at, QStringLiteral("\"result\" must be \"annexes\" or \"annexed\""));
        // Here result is refused outside follow-up tables, so every recorded result has inTable
        // true; whether its table is an end table is left to the caller through results().
        if (!entry.text.namesOther())
            Refuse(at, QStringLiteral("\"result\" goes with a text that names {other}, the realm it ends or that ends this one"));
        if (!followUp)
            Refuse(at, QStringLiteral("\"result\" belongs in the entries of a table named by \"ends\""));
        results_.push_back({owner, index, followUp, at});
    }

    if (const toml::node* ends = table.get("ends_lasting")) {
        // value_exact<bool> accepts only a TOML boolean, so 1 or "true" is refused.
        const std::optional<bool> value = ends->value_exact<bool>();
        if (!value)
            Refuse(ends->source().begin, QStringLiteral("\"ends_lasting\" must be true or false"));
        // when is read above, so entry.when is already set here. Only true needs "at war with
        // other"; false is allowed on any entry.
        if (*value && entry.when != engine::Condition::AtWarWithOther) {
            Refuse(ends->source().begin, QStringLiteral("\"ends_lasting\" ends the war with {other}: it goes with "
                                                        "when = \"at war with other\""));
        }
        entry.endsLasting = *value;
    }

    if (const std::optional<QString> outcome = String(table, "outcome")) {
        const toml::source_position at = PositionOf(table, "outcome");
        if (*outcome == u"won")
            entry.outcome = engine::EventOutcome::Won;
        else if (*outcome == u"lost")
            entry.outcome = engine::EventOutcome::Lost;
        else if (*outcome == u"even")
            entry.outcome = engine::EventOutcome::Even;
        else
            Refuse(at, QStringLiteral("\"outcome\" must be \"won\", \"lost\" or \"even\""));
        // result is read before outcome, so an explicit outcome can be compared with it. For
        // example, result = "annexes" with outcome = "even" is refused.
        if ((entry.result == engine::Outcome::Annexes && entry.outcome != engine::EventOutcome::Won)
            || (entry.result == engine::Outcome::Annexed && entry.outcome != engine::EventOutcome::Lost)) {
            Refuse(at, QStringLiteral("\"outcome\" contradicts \"result\": a realm that annexes won, one annexed "
                                      "lost"));
        }
        // An outcome needs an entry that ends a lasting event between two realms: either
        // ends_lasting = true, or a follow-up entry that names {other}.
        if (!entry.endsLasting && !(followUp && entry.text.namesOther())) {
            Refuse(at, QStringLiteral("\"outcome\" belongs on an entry that ends a lasting event between two realms: "
                                      "in a table named by \"ends\", or with ends_lasting = true"));
        }
        // A follow-up entry's outcome is recorded so that check can refuse it if its table turns
        // out not to be named by any ends.
        if (followUp)
            outcomes_.push_back({owner, index, true, at});
    } else if (table.get("outcome")) {
        Refuse(PositionOf(table, "outcome"), QStringLiteral("\"outcome\" must be \"won\", \"lost\" or \"even\""));
    } else if (entry.result != engine::Outcome::None) {
        entry.outcome = entry.result == engine::Outcome::Annexes ? engine::EventOutcome::Won : engine::EventOutcome::Lost;
    }

    if (const std::optional<QString> line = String(table, "ends_when_annexed")) {
        const toml::source_position at = PositionOf(table, "ends_when_annexed");
        // Allowed only on a category entry that lasts and names {other}.
        if (followUp || !entry.lasts() || !entry.text.namesOther()) {
            Refuse(at, QStringLiteral("\"ends_when_annexed\" goes on a lasting event between two realms (with "
                                      "lasts and {other})"));
        }
        // The line-text checks run before parsing, so a text that fails both is refused with the
        // LineTextFault message.
        if (const std::optional<QString> fault = engine::LineTextFault(*line))
            Refuse(at, QStringLiteral("\"ends_when_annexed\" %1").arg(*fault));
        std::variant<engine::EventText, QString> parsed = engine::EventText::parse(*line);
        if (const QString* fault = std::get_if<QString>(&parsed))
            Refuse(at, *fault);
        entry.annexedElsewhere = std::get<engine::EventText>(std::move(parsed));
    } else if (table.get("ends_when_annexed")) {
        Refuse(PositionOf(table, "ends_when_annexed"), QStringLiteral("\"ends_when_annexed\" must be a text"));
    }
}

void ConditionKeys::check(const engine::Catalogue& catalogue, const std::function<bool(std::size_t)>& isEndTable) const
{
    // Any recorded reign condition is refused without [rulers], pointing at the first one
    // recorded.
    if (!catalogue.rulers && !reignConditions_.empty()) {
        Refuse(reignConditions_.front().at, QStringLiteral("\"conquered\", \"lost\", \"short reign\" and \"long "
                                                           "reign\" read the reign: they need a [rulers] section"));
    }
    // outcome.owner is the follow-up table's index; isEndTable is supplied by the caller, which
    // knows the tables named by ends.
    for (const Place& outcome : outcomes_) {
        if (!isEndTable(outcome.owner))
            Refuse(outcome.at, QStringLiteral("\"outcome\" belongs in the entries of a table named by \"ends\""));
    }
    // Names are drawn whatever goes on.
    std::vector<int> names;
    // names collects the index of every table drawn for names: the rulers' names and houses tables
    // and each entry's founds. An absent one is -1 and matches no table index.
    if (catalogue.rulers)
        names = {catalogue.rulers->names, catalogue.rulers->houses};
    for (const engine::EntryTable& category : catalogue.categories) {
        for (const engine::CatalogueEntry& entry : category.entries)
            names.push_back(entry.founds);
    }
    for (const engine::EntryTable& table : catalogue.tables) {
        for (const engine::CatalogueEntry& entry : table.entries)
            names.push_back(entry.founds);
    }
    // Only tables that hold an entry with when are checked here: such a table may not be drawn for
    // names, and it must keep at least one entry without when.
    for (const Place& place : whenInTables_) {
        const engine::EntryTable& table = catalogue.tables[place.owner];
        if (std::find(names.begin(), names.end(), static_cast<int>(place.owner)) != names.end()) {
            Refuse(place.at, QStringLiteral("the names of the table \"%1\" are drawn whatever goes on: its entries "
                                            "have no \"when\"")
                                 .arg(table.name));
        }
        // A table gives a line whenever it is drawn.
        if (std::all_of(table.entries.begin(), table.entries.end(),
                        [](const engine::CatalogueEntry& entry) { return entry.when != engine::Condition::None; })) {
            Refuse(place.at, QStringLiteral("the table \"%1\" must give a line whatever goes on: keep an entry "
                                            "without \"when\"")
                                 .arg(table.name));
        }
    }
}

} // namespace chronicle
