// Events that do what their words say: conditions, outcomes, wars that end
// in both realms, reigns that end when a text says the ruler fell, epithets
// that were earned, and names of risen realms made in their table's style.
#include "chronicle/catalogue_printer.h"
#include "engine/name_rules.h"
#include "engine/realm_names.h"
#include "engine/world_timeline.h"

#include "world_lines.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::LineKind;
using Line = test_support::KeptLine;
using test_support::ReadCatalogueText;

// The catalogue is read from the data directory two levels above the test data, so the tests use
// the catalogue the program ships. On failure it records a test failure and returns nullptr, which
// each test guards with ASSERT_TRUE.
std::shared_ptr<const engine::Catalogue> ShippedHistory()
{
    QFile file(QStringLiteral(YEARSMITH_TEST_DATA_DIR "/../../data/catalogues/history.toml"));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the shipped history catalogue cannot be read";
        return nullptr;
    }
    const QByteArray text = file.readAll();
    // The bytes are handed over as a string_view, so text must stay alive for the call.
    return ReadCatalogueText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

// The facts a world tells, kept.
struct Facts final : engine::HistoryListener {
    // A reign as kept: its realm, its first and last year, its full name with epithet, how it
    // ended, and the id of the line that ended it, which the tests match against line ids.
    struct KeptReign {
        int realm;
        int from;
        int to;
        QString name;
        engine::ReignEnding ending;
        std::int64_t ended;
    };
    std::vector<engine::LastingEnd> lastings;
    std::vector<engine::RealmFall> falls;
    std::vector<KeptReign> reigns;
    void lastingEnded(const engine::LastingEnd& fact) override { lastings.push_back(fact); }
    void realmFell(const engine::RealmFall& fact) override { falls.push_back(fact); }
    void reignEnded(const engine::Reign& reign) override
    {
        reigns.push_back({reign.realm, reign.from, reign.to, reign.name.toString(), reign.ending, reign.ended});
    }
};

// One world run: its lines, the facts its listener heard, every realm name including risen ones,
// and how many names the plan gave. Indexes from named on are realms that rose during the run.
struct World {
    std::vector<Line> lines;
    Facts facts;
    QStringList names;
    int named = 0;
};

struct WorldCase {
    int realms;
    int from;
    int to;
    int increment;
    std::uint32_t seed;
};

World Make(const std::shared_ptr<const engine::Catalogue>& catalogue, const WorldCase& c)
{
    // The plan's realms are the first c.realms of these eight names, so a case asks for at most 8.
    static const QStringList kNames = {QStringLiteral("Gondor"), QStringLiteral("Rohan"), QStringLiteral("Mordor"),
                                       QStringLiteral("Harad"),  QStringLiteral("Rhun"),  QStringLiteral("Dale"),
                                       QStringLiteral("Esgaroth"), QStringLiteral("Lindon")};
    engine::WorldPlan plan;
    plan.realms = kNames.mid(0, c.realms);
    plan.from = static_cast<std::int16_t>(c.from);
    plan.to = static_cast<std::int16_t>(c.to);
    plan.increment = static_cast<std::int16_t>(c.increment);
    plan.seed = c.seed;
    plan.catalogue = catalogue;
    World world;
    engine::WorldTimeline timeline(plan);
    // The listener is set before KeepLines runs the timeline, so every fact is heard while the
    // lines are made.
    timeline.setListener(&world.facts);
    world.lines = test_support::KeepLines(timeline);
    // Read after the run, so the names include every realm that rose during it.
    world.names = timeline.realmNames();
    world.named = c.realms;
    return world;
}

// The worlds of the checks: the README's world at two steps, and busier ones.
constexpr WorldCase kWorlds[] = {
    {3, -500, 500, 20, 7}, {3, -500, 500, 100, 7}, {3, -500, 500, 20, 8}, {3, -500, 500, 20, 11},
    {5, -600, 600, 10, 3}, {8, 0, 300, 5, 99},     {5, -500, 500, 15, 2026},
};

// The worlds of kWorlds, made once for all the checks.
const World& Made(std::size_t which)
{
    // Each world is made once per test program and kept for later tests; std::map never moves its
    // elements on emplace, so references returned earlier stay valid.
    static std::map<std::size_t, World> made;
    const auto found = made.find(which);
    if (found != made.end())
        return found->second;
    // The shipped catalogue is read once, for all worlds.
    static const auto catalogue = ShippedHistory();
    return made.emplace(which, Make(catalogue, kWorlds[which])).first->second;
}

std::string Name(const WorldCase& c)
{
    return std::to_string(c.realms) + " realms, step " + std::to_string(c.increment) + ", seed " +
           std::to_string(c.seed);
}

// flags is a bit set, and any of the given bits counts.
bool Is(const Line& line, std::uint16_t flag) { return (line.flags & flag) != 0; }

TEST(ChronicleMeaning, NoEntryIsDrawnWhileItsConditionFails)
{
    int battles = 0;
    int treaties = 0;
    for (std::size_t w = 0; w < std::size(kWorlds); ++w) {
        SCOPED_TRACE(Name(kWorlds[w]));
        const World& world = Made(w);
        // The wars in progress, by their start line, as the lines tell them.
        std::map<std::int64_t, std::pair<int, int>> wars;
        const auto atWar = [&wars](int realm, int with) {
            return std::any_of(wars.begin(), wars.end(), [&](const auto& war) {
                const auto [a, b] = war.second;
                return (a == realm && (with < 0 || b == with)) || (b == realm && (with < 0 || a == with));
            });
        };
        for (const Line& line : world.lines) {
            // A war is entered only from its starter's own line with a partner; mirror lines are
            // skipped so each war enters once.
            const bool own = !Is(line, engine::kMirrorLine);
            if (own && line.text.endsWith(QStringLiteral(" in Battle."))) {
                // Each line is checked against the wars as they stood before it, then the map is
                // updated, and the treaty is checked again afterwards to see that its own end line
                // removed the war.
                ++battles;
                EXPECT_TRUE(atWar(line.realm, -1)) << line.year << " " << line.text.toStdString();
            }
            if (own && line.text.startsWith(QStringLiteral("Peace Treaty Signed with "))) {
                ++treaties;
                EXPECT_TRUE(atWar(line.realm, line.partner)) << line.year << " " << line.text.toStdString();
                EXPECT_TRUE(Is(line, engine::kEndLine));
            }
            if (Is(line, engine::kStartLine) && own && line.partner >= 0)
                wars[line.lasting] = {line.realm, line.partner};
            if (Is(line, engine::kEndLine))
                wars.erase(line.lasting);
            // When a realm falls, every war it was part of stops, whichever side started it.
            if (line.falls)
                std::erase_if(wars, [&](const auto& war) {
                    return war.second.first == line.realm || war.second.second == line.realm;
                });
            if (own && line.text.startsWith(QStringLiteral("Peace Treaty Signed with "))) {
                EXPECT_FALSE(atWar(line.realm, line.partner)) << "the treaty ended the war";
            }
        }
    }
    EXPECT_GT(battles, 0) << "the worlds tell something to check";
    EXPECT_GT(treaties, 0);
}

TEST(ChronicleMeaning, TextsThatSayTheRulerFellEndTheReign)
{
    const auto catalogue = ShippedHistory();
    ASSERT_TRUE(catalogue);
    // Texts beginning with these phrases say the ruler fell; crowning lines are skipped below as
    // the reply to them, and mirror lines because the other realm tells those.
    static const QRegularExpression kFalls(
        QStringLiteral("^(Death of King |Overthrow of Government: |Assassination of King |Abdication of |Overthrow of "
                       "King )"));
    for (std::size_t w = 0; w < std::size(kWorlds); ++w) {
        SCOPED_TRACE(Name(kWorlds[w]));
        const World& world = Made(w);
        for (std::size_t i = 0; i < world.lines.size(); ++i) {
            const Line& line = world.lines[i];
            if (line.kind == LineKind::Crowning || !kFalls.match(line.text).hasMatch() || Is(line, engine::kMirrorLine))
                continue;
            // Such a line must end the reign or bring down the realm itself.
            EXPECT_TRUE(Is(line, engine::kReignEndLine) || line.falls) << line.text.toStdString();
            // The next ruler is crowned by it.
            const auto crowning = std::find_if(world.lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                               world.lines.end(), [&](const Line& next) {
                                                   return next.realm == line.realm && next.kind == LineKind::Crowning;
                                               });
            // If the realm still stands, the first later crowning in the same realm must name this
            // line as its cause.
            if (!line.falls) {
                ASSERT_NE(crowning, world.lines.end()) << line.text.toStdString();
                EXPECT_EQ(crowning->cause, line.id) << line.text.toStdString();
            }
        }
    }
}

TEST(ChronicleMeaning, EpithetsAreEarnedInTheirReign)
{
    const auto catalogue = ShippedHistory();
    ASSERT_TRUE(catalogue);
    int earned = 0;
    for (std::size_t w = 0; w < std::size(kWorlds); ++w) {
        SCOPED_TRACE(Name(kWorlds[w]));
        const World& world = Made(w);
        // A reign conquered when its realm brought down another realm in any year from its first
        // to its last, both inclusive.
        const auto conquered = [&](const Facts::KeptReign& reign) {
            return std::any_of(world.facts.falls.begin(), world.facts.falls.end(), [&](const auto& fall) {
                return fall.by == reign.realm && fall.year >= reign.from && fall.year <= reign.to;
            });
        };
        // A reign lost when a war that ended by outcome within its years went against its realm:
        // as the starter with Lost, or as the partner when the starter Won.
        const auto lost = [&](const Facts::KeptReign& reign) {
            return std::any_of(world.facts.lastings.begin(), world.facts.lastings.end(), [&](const auto& war) {
                const bool lostIt = (war.realm == reign.realm && war.outcome == engine::EventOutcome::Lost)
                                    || (war.partner == reign.realm && war.outcome == engine::EventOutcome::Won);
                return lostIt && war.ending == engine::LastingEnding::Outcome && war.to >= reign.from
                       && war.to <= reign.to;
            });
        };
        for (const Facts::KeptReign& reign : world.facts.reigns) {
            const std::string name = reign.name.toStdString();
            // Length is the difference of the years, so a reign within a single year has length 0.
            const int years = reign.to - reign.from;
            if (reign.name.endsWith(QStringLiteral(" the Conqueror")) || reign.name.endsWith(QStringLiteral(" the Great"))) {
                ++earned;
                EXPECT_TRUE(conquered(reign)) << name << " " << reign.from;
            }
            if (reign.name.endsWith(QStringLiteral(" the Unlucky")) || reign.name.endsWith(QStringLiteral(" the Defeated"))) {
                ++earned;
                EXPECT_TRUE(lost(reign)) << name << " " << reign.from;
            }
            if (reign.name.endsWith(QStringLiteral(" the Old"))) {
                EXPECT_GE(years, engine::kLongReignYears) << name;
            }
            if (reign.name.endsWith(QStringLiteral(" the Young")) || reign.name.endsWith(QStringLiteral(" the Unready"))) {
                EXPECT_LE(years, engine::kShortReignYears) << name;
            }
        }
        for (const Line& line : world.lines) {
            // A reign ended in old age is found by the id of its end line and must have lasted at
            // least kLongReignYears.
            if (line.kind == LineKind::ReignEnd && line.text.endsWith(QStringLiteral(" in Old Age."))) {
                const auto reign = std::find_if(world.facts.reigns.begin(), world.facts.reigns.end(),
                                                [&](const auto& r) { return r.ended == line.id; });
                ASSERT_NE(reign, world.facts.reigns.end());
                EXPECT_GE(reign->to - reign->from, engine::kLongReignYears) << line.text.toStdString();
            }
        }
    }
    // Some deed epithet must be drawn, or the conquered and lost checks above would check nothing.
    EXPECT_GT(earned, 0) << "some epithet of a deed is drawn";
}

TEST(ChronicleMeaning, EveryWarEndsWithALineInEachStandingRealm)
{
    const auto catalogue = ShippedHistory();
    ASSERT_TRUE(catalogue);
    int byThirdRealm = 0;
    for (std::size_t w = 0; w < std::size(kWorlds); ++w) {
        SCOPED_TRACE(Name(kWorlds[w]));
        const World& world = Made(w);
        // End lines are grouped by the war they end, from both sides.
        std::map<std::int64_t, std::vector<const Line*>> ends;  // by war
        for (const Line& line : world.lines) {
            if (Is(line, engine::kEndLine))
                ends[line.lasting].push_back(&line);
        }
        for (const engine::LastingEnd& war : world.facts.lastings) {
            // Wars without a partner, and wars still going when the chronicle ends, have no end
            // lines to check.
            if (war.partner < 0 || war.ending == engine::LastingEnding::Ongoing)
                continue;
            EXPECT_NE(war.ending, engine::LastingEnding::DrawnEnd);
            const std::vector<const Line*>& lines = ends[war.lasting];
            for (const int side : {war.realm, war.partner}) {
                // A fallen realm tells nothing after its fall, so only the standing side needs an
                // end line.
                if (war.ending == engine::LastingEnding::Fall && side == war.fallen)
                    continue;
                EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const Line* l) { return l->realm == side; }))
                    << "the war begun in " << war.from << " by " << world.names[war.realm].toStdString()
                    << " has no end line in " << world.names[side].toStdString();
            }
            if (war.ending == engine::LastingEnding::Fall) {
                ++byThirdRealm;
                const int standing = war.fallen == war.realm ? war.partner : war.realm;
                const auto line = std::find_if(lines.begin(), lines.end(), [&](const Line* l) { return l->realm == standing; });
                ASSERT_NE(line, lines.end());
                const auto fall = std::find_if(world.facts.falls.begin(), world.facts.falls.end(),
                                               [&](const auto& f) { return f.realm == war.fallen; });
                ASSERT_NE(fall, world.facts.falls.end());
                // The standing realm's line names the fallen realm twice and then its conqueror,
                // who can be a third realm, as in "War with Rohan Ends: Rohan Annexed by Harad.".
                EXPECT_EQ((*line)->text, QStringLiteral("War with %1 Ends: %1 Annexed by %2.")
                                             .arg(world.names[war.fallen], world.names[fall->by]));
                // It follows the line that caused it.
                EXPECT_EQ((*line)->cause, fall->line);
                // The end line comes after the fall line, so its id is the greater.
                EXPECT_GT((*line)->id, fall->line);
            }
        }
    }
    EXPECT_GT(byThirdRealm, 0) << "some war ends by a third realm's annexation";
}

TEST(ChronicleMeaning, RisenRealmsAreNamedWithoutNumerals)
{
    const auto catalogue = ShippedHistory();
    ASSERT_TRUE(catalogue);
    int made = 0;
    for (std::size_t w = 0; w < std::size(kWorlds); ++w) {
        SCOPED_TRACE(Name(kWorlds[w]));
        const World& world = Made(w);
        // All realm names in a world, given and risen, are distinct.
        EXPECT_EQ(QSet<QString>(world.names.begin(), world.names.end()).size(), world.names.size());
        for (qsizetype r = world.named; r < world.names.size(); ++r) {
            EXPECT_FALSE(engine::RealmNameMaker::HasNumeral(world.names[r])) << world.names[r].toStdString();
            EXPECT_FALSE(engine::DrawnRealmNameFault(world.names[r])) << world.names[r].toStdString();
            // Only risen realms from the seventeenth on are counted, so the expectation needs some
            // world to raise more than 16.
            made += r >= world.named + 16 ? 1 : 0;
        }
    }
    EXPECT_GT(made, 0) << "some world runs out of the table's names";
}

TEST(ChronicleMeaning, ReignsAreAtMostAThirdOfTheReadmeWorld)
{
    const auto catalogue = ShippedHistory();
    ASSERT_TRUE(catalogue);
    const World& world = Made(0);
    const auto reignLines = std::count_if(world.lines.begin(), world.lines.end(), [](const Line& line) {
        return line.kind == LineKind::Crowning || line.kind == LineKind::ReignEnd;
    });
    // Multiplying instead of dividing keeps the comparison exact: 300 lines allow at most 100
    // crowning and reign-end lines.
    EXPECT_LE(reignLines * 3, static_cast<std::ptrdiff_t>(world.lines.size()))
        << reignLines << " of " << world.lines.size();
}

TEST(ChronicleMeaning, ASmallNameTableGivesAThousandNamesWithoutNumerals)
{
    // A catalogue with a single category whose one entry founds a realm named from the table
    // "names", which holds the 16 names below.
    std::string text = "[[category]]\nname = \"colony\"\n[[category.entry]]\ntext = \"{new} Founded.\"\n"
                       "founds = \"names\"\nrising = \"Founded from {other}.\"\n[[table]]\nname = \"names\"\n";
    for (const char* name : {"Arvenmark", "Brightwater", "Carrowmere", "Dunholt", "Eastreach", "Fellgard", "Greymoor",
                             "Highvale", "Ironhold", "Kestrelmoor", "Lowmarch", "Northwatch", "Redcliff",
                             "Stonebridge", "Thornwall", "Westfold"})
        text += "[[table.entry]]\ntext = \"" + std::string(name) + "\"\n";
    const auto catalogue = ReadCatalogueText(text);
    ASSERT_TRUE(catalogue);
    QStringList first;
    // Seed 3 runs twice with seed 4 between, so 4 is compared with 3, and then 3 with its own
    // earlier run.
    for (const std::uint32_t seed : {3u, 4u, 3u}) {
        engine::WorldPlan plan;
        plan.realms = {QStringLiteral("Gondor")};
        plan.from = 0;
        plan.to = 40;
        plan.increment = 1;
        plan.seed = seed;
        plan.catalogue = catalogue;
        engine::WorldTimeline timeline(plan);
        test_support::KeepLines(timeline);
        const QStringList& names = timeline.realmNames();
        // One realm over years 0 to 40 at step 1 still raises realms until the world holds
        // kMostRealms, so far more names are made than the table has, and none may repeat or carry
        // a numeral.
        ASSERT_EQ(names.size(), engine::WorldTimeline::kMostRealms);
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
        for (const QString& name : names) {
            EXPECT_FALSE(engine::RealmNameMaker::HasNumeral(name)) << name.toStdString();
            EXPECT_FALSE(engine::DrawnRealmNameFault(name)) << name.toStdString();
        }
        if (first.isEmpty())
            first = names;
        else if (seed == 3u) {
            EXPECT_EQ(names, first) << "the same seed makes the same names";
        } else {
            EXPECT_NE(names, first);
        }
    }
}

TEST(ChronicleMeaning, HistoryCatalogueReadsBackAsPrinted)
{
    const auto catalogue = ShippedHistory();
    ASSERT_TRUE(catalogue);
    // Printing and reading back must give an equal catalogue, and the worlds made from both must
    // tell the same text line by line.
    const std::string printed = chronicle::PrintCatalogue(*catalogue);
    const auto again = ReadCatalogueText(printed);
    ASSERT_TRUE(again);
    EXPECT_TRUE(*again == *catalogue);
    const World a = Make(catalogue, kWorlds[4]);
    const World b = Make(again, kWorlds[4]);
    ASSERT_EQ(a.lines.size(), b.lines.size());
    for (std::size_t i = 0; i < a.lines.size(); ++i)
        ASSERT_EQ(a.lines[i].text, b.lines[i].text) << i;
}

// Conditions and the keys that go with them, refused where they cannot
// mean anything, at the place they are written.
TEST(ChronicleMeaning, FaultyConditionsAreRefusedAtTheirPlace)
{
    const std::string head = "[[category]]\nname = \"c\"\n[[category.entry]]\ntext = \"Plain.\"\n";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {head + "when = \"at dawn\"\n", "test.toml:5:8: unknown condition \"at dawn\""},
        {head + "when = \"at war with other\"\n", "test.toml:5:8: \"at war with other\" draws {other}"},
        {head + "when = \"conquered\"\n", "test.toml:5:8: \"conquered\", \"lost\""},
        {head + "ends_lasting = true\n", "test.toml:5:16: \"ends_lasting\" ends the war"},
        {head + "outcome = \"won\"\n", "test.toml:5:11: \"outcome\" belongs on an entry"},
        {head + "follow = \"t\"\n[[table]]\nname = \"t\"\n[[table.entry]]\ntext = \"x\"\nwhen = \"at war\"\n",
         "test.toml:10:8: the table \"t\" must give a line whatever goes on"},
        {head + "ends_when_annexed = \"Ends.\"\n", "test.toml:5:21: \"ends_when_annexed\" goes on a lasting event"},
    };
    for (const Case& c : cases) {
        auto read = chronicle::ReadCatalogue(c.text, QStringLiteral("test.toml"));
        // ReadCatalogue returns the catalogue or the message, and get_if yields nullptr when the
        // text was read.
        const QString* fault = std::get_if<QString>(&read);
        ASSERT_TRUE(fault) << c.text;
        EXPECT_TRUE(fault->startsWith(QString::fromUtf8(c.message))) << fault->toStdString();
    }
}

// A category whose entries all wait for a war drops out of the year's draw
// in peace; an entry drawn "at war with other" names the enemy.
TEST(ChronicleMeaning, ConditionsLeaveEntriesAndCategoriesOut)
{
    // The war lasts 5 to 20 years and ends through the table "end"; "Battle." needs any war, the
    // truce needs a war with the realm it names, and "Calm." needs peace.
    const auto catalogue = ReadCatalogueText(
        "[[category]]\nname = \"war\"\n[[category.entry]]\ntext = \"War on {other}.\"\nmirror = \"War by {other}.\"\n"
        "lasts = [5, 20]\nends = \"end\"\n"
        "[[category]]\nname = \"battle\"\nweight = 3\n[[category.entry]]\ntext = \"Battle.\"\nwhen = \"at war\"\n"
        "[[category.entry]]\ntext = \"Truce with {other}.\"\nmirror = \"Truce with {other}.\"\n"
        "when = \"at war with other\"\n"
        "[[category]]\nname = \"calm\"\n[[category.entry]]\ntext = \"Calm.\"\nwhen = \"at peace\"\n"
        "[[table]]\nname = \"end\"\n[[table.entry]]\ntext = \"Peace with {other}.\"\nmirror = \"Peace with {other}.\"\n");
    ASSERT_TRUE(catalogue);
    // The "when" keys on the entries are the conditions reported here.
    EXPECT_TRUE(catalogue->hasConditions());
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        engine::WorldPlan plan;
        plan.realms = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
        plan.from = 0;
        plan.to = 400;
        plan.increment = 3;
        plan.seed = seed;
        plan.catalogue = catalogue;
        engine::WorldTimeline timeline(plan);
        const std::vector<Line> lines = test_support::KeepLines(timeline);
        std::map<std::int64_t, std::pair<int, int>> wars;
        std::map<QString, int> seen;
        for (const Line& line : lines) {
            const bool own = !Is(line, engine::kMirrorLine);
            const auto atWar = [&](int with) {
                return std::any_of(wars.begin(), wars.end(), [&](const auto& war) {
                    const auto [a, b] = war.second;
                    return (a == line.realm && (with < 0 || b == with)) || (b == line.realm && (with < 0 || a == with));
                });
            };
            if (own && line.kind == LineKind::Event) {
                // The first word tells the entries apart: "Battle.", "Calm." or "Truce".
                const QString kind = line.text.section(u' ', 0, 0);
                ++seen[kind];
                if (kind == u"Battle.") {
                    EXPECT_TRUE(atWar(-1)) << seed << " " << line.year;
                }
                if (kind == u"Calm.") {
                    EXPECT_FALSE(atWar(-1)) << seed << " " << line.year;
                }
                if (kind == u"Truce") {
                    EXPECT_TRUE(atWar(line.partner)) << seed << " " << line.year;
                }
            }
            // Wars are tracked as in NoEntryIsDrawnWhileItsConditionFails, from the starter's own
            // line and removed at either side's end line, after the checks for the line itself.
            if (Is(line, engine::kStartLine) && own)
                wars[line.lasting] = {line.realm, line.partner};
            if (Is(line, engine::kEndLine))
                wars.erase(line.lasting);
        }
        // Each seed must draw all three checked entries, so the conditions neither hold an entry
        // out for good nor leave the checks above with nothing to check.
        EXPECT_GT(seen[QStringLiteral("Battle.")], 0);
        EXPECT_GT(seen[QStringLiteral("Calm.")], 0);
        EXPECT_GT(seen[QStringLiteral("Truce")], 0);
    }
}

} // namespace
