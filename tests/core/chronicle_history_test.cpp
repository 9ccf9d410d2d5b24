// History in the world timeline: realms that rise up to the world's limit,
// pins that keep a realm from falling, and changes of odds that expire.
#include "engine/world_timeline.h"

#include "world_lines.h"

#include <gtest/gtest.h>

#include <QSet>

#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using engine::LineKind;

using Line = test_support::KeptLine;
using test_support::ReadCatalogueText;

// Runs WorldTimeline over small catalogues given as text and checks the lines that KeepLines
// collects: ids, realms, kinds, categories, causes, partners and flags. Plan fills a WorldPlan
// with seed 3 and narrows the years and increment to int16. Some tests then add a pin, neighbours,
// kept realms or another seed. Each test rebuilds, from the kept lines alone, what must hold: who
// rose from whom, which realms still stand at the end, which changes of odds were in force in a
// given year, and which realms bordered each other. It then compares that against the lines.
engine::WorldPlan Plan(std::shared_ptr<const engine::Catalogue> catalogue, QStringList realms, int from, int to,
                          int increment)
{
    engine::WorldPlan plan;
    plan.realms = std::move(realms);
    // static_cast to int16_t wraps any value outside -32768..32767; every call here passes years
    // from 0 to 4000 and increments from 1 to 5.
    plan.from = static_cast<std::int16_t>(from);
    plan.to = static_cast<std::int16_t>(to);
    plan.increment = static_cast<std::int16_t>(increment);
    plan.seed = 3;
    plan.catalogue = std::move(catalogue);
    return plan;
}

TEST(ChronicleHistory, RealmsRiseUntilTheWorldHoldsAThousand)
{
    // The only category founds a new realm named from "names". The table holds just "Arnor" and
    // "Arnor II", yet the test expects names up to "Arnor CD", so the timeline must build the
    // later names itself.
    const auto catalogue = ReadCatalogueText("[[category]]\nname = \"colony\"\n[[category.entry]]\n"
                                "text = \"{new} Founded.\"\nfounds = \"names\"\nrising = \"Founded from {other}.\"\n"
                                "[[table]]\nname = \"names\"\n[[table.entry]]\ntext = \"Arnor\"\n"
                                "[[table.entry]]\ntext = \"Arnor II\"\n");
    ASSERT_TRUE(catalogue);
    const engine::WorldPlan plan = Plan(catalogue, {QStringLiteral("Gondor")}, 0, 30, 1);
    engine::WorldTimeline timeline(plan);
    const std::vector<Line> lines = test_support::KeepLines(timeline);

    const QStringList& names = timeline.realmNames();
    // Gondor plus 999 risings fills kMostRealms. Building a QSet of the names and comparing its
    // size proves that no name repeats.
    ASSERT_EQ(names.size(), engine::WorldTimeline::kMostRealms);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    // The first realm founded takes the first entry of the names table.
    EXPECT_EQ(names[1], QStringLiteral("Arnor"));
    EXPECT_TRUE(names.contains(QStringLiteral("Arnor II")));
    EXPECT_TRUE(names.contains(QStringLiteral("Arnor III")));
    EXPECT_TRUE(names.contains(QStringLiteral("Arnor CD")));

    std::map<int, const Line*> first;
    int risings = 0;
    std::int64_t id = 0;
    for (const Line& line : lines) {
        // Ids run 1, 2, 3 in line order, which is what lets lines[cause - 1] reach the line that a
        // cause refers to.
        EXPECT_EQ(line.id, ++id);
        first.try_emplace(line.realm, &line);
        // A Rising line's cause is the id of its founding event. That event falls in the same
        // year, its text names the new realm, and the rising text names the founder.
        if (line.kind == LineKind::Rising) {
            ++risings;
            ASSERT_GT(line.cause, 0);
            const Line& founder = lines[static_cast<std::size_t>(line.cause - 1)];
            EXPECT_EQ(founder.year, line.year);
            EXPECT_EQ(line.text, QStringLiteral("Founded from %1.").arg(names[founder.realm]));
            EXPECT_EQ(founder.text, names[line.realm] + QStringLiteral(" Founded."));
        }
    }
    EXPECT_EQ(risings, engine::WorldTimeline::kMostRealms - 1);
    // The first line of realm 0, the planned realm, is its Beginning; the first line of every
    // other realm is the Rising that created it.
    for (const auto& [realm, line] : first)
        EXPECT_EQ(line->kind, realm == 0 ? LineKind::Beginning : LineKind::Rising) << realm;
    // Once the world is full, nothing is left to draw: the years have no events.
    int lastRisingYear = 0;
    for (const Line& line : lines) {
        if (line.kind == LineKind::Rising)
            lastRisingYear = line.year;
    }
    for (const Line& line : lines) {
        if (line.year > lastRisingYear) {
            EXPECT_EQ(line.kind, LineKind::Current);
        }
    }
}

// A war that has lasts = [1, 3]; its end table has a single entry, and that entry annexes the
// other realm.
constexpr std::string_view kConquest = "[[category]]\nname = \"war\"\n[[category.entry]]\n"
                                       "text = \"War on {other}.\"\nmirror = \"War by {other}.\"\n"
                                       "lasts = [1, 3]\nends = \"end\"\n"
                                       "[[table]]\nname = \"end\"\n[[table.entry]]\ntext = \"{other} Annexed.\"\n"
                                       "mirror = \"Annexed by {other}.\"\nresult = \"annexes\"\n";

TEST(ChronicleHistory, ARealmFallsOnlyWhenNoPinLiesAhead)
{
    const auto catalogue = ReadCatalogueText(kConquest);
    ASSERT_TRUE(catalogue);
    const QStringList realms{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    {
        // With no pins, annexation leaves exactly one realm with a Current line at year 200.
        const engine::WorldPlan plan = Plan(catalogue, realms, 0, 200, 5);
        engine::WorldTimeline timeline(plan);
        const std::vector<Line> lines = test_support::KeepLines(timeline);
        int closing = 0;
        for (const Line& line : lines)
            closing += line.kind == LineKind::Current;
        EXPECT_EQ(closing, 1) << "two of three realms fall";
    }
    engine::WorldPlan plan = Plan(catalogue, realms, 0, 200, 5);
    // A pin with an empty realm name at year 200. With it, all three realms reach a Current line,
    // and the only end outcome never appears.
    plan.pins.push_back({QString(), 200, QStringLiteral("Still here.")});
    engine::WorldTimeline timeline(plan);
    const std::vector<Line> lines = test_support::KeepLines(timeline);
    int closing = 0;
    int wars = 0;
    for (const Line& line : lines) {
        closing += line.kind == LineKind::Current;
        wars += line.text.startsWith(QStringLiteral("War on"));
        // The only outcome is left out: the wars end without end lines.
        EXPECT_FALSE(line.text.contains(QStringLiteral("Annexed"))) << line.text.toStdString();
    }
    EXPECT_EQ(closing, 3);
    // More than ten wars still begin, so the pin stops realms from falling without stopping the
    // wars that could make them fall.
    EXPECT_GT(wars, 10);
}

TEST(ChronicleHistory, ChangedOddsHoldForTheirYearsAndNameTheirCause)
{
    // Categories are numbered in the order they appear: drought 0, harvest 1, riot 2. A drought
    // sets harvest to times 0 for 4 years and riot to times 5 for 6 years.
    const auto catalogue = ReadCatalogueText("[[category]]\nname = \"drought\"\n[[category.entry]]\ntext = \"Drought.\"\n"
                                "after = [ { category = \"harvest\", times = 0, years = 4 }, "
                                "{ category = \"riot\", times = 5, years = 6 } ]\n"
                                "[[category]]\nname = \"harvest\"\n[[category.entry]]\ntext = \"Harvest.\"\n"
                                "[[category]]\nname = \"riot\"\n[[category.entry]]\ntext = \"Riot.\"\n");
    ASSERT_TRUE(catalogue);
    const engine::WorldPlan plan = Plan(catalogue, {QStringLiteral("A"), QStringLiteral("B")}, 0, 3000, 3);
    engine::WorldTimeline timeline(plan);
    const std::vector<Line> lines = test_support::KeepLines(timeline);
    std::map<int, std::vector<const Line*>> droughts;  // by realm
    int caused = 0;
    int harvests = 0;
    for (const Line& line : lines) {
        if (line.kind != LineKind::Event)
            continue;
        std::vector<const Line*>& before = droughts[line.realm];
        const Line* latest = nullptr;
        // latest is this realm's last drought with drought < year <= drought + 6. A drought in
        // year 9, for example, covers years 10 to 15, which with a step of 3 means the lines at 12
        // and 15.
        for (const Line* drought : before) {
            if (drought->year < line.year && line.year <= drought->year + 6)
                latest = drought;
        }
        // A harvest may not fall in the 4 years after any drought in its own realm, since times 0
        // leaves it no weight.
        if (line.category == 1) {
            ++harvests;
            for (const Line* drought : before)
                EXPECT_FALSE(drought->year < line.year && line.year <= drought->year + 4) << line.year;
        }
        // A riot inside a drought's 6 years must name the latest such drought's id as its cause; a
        // riot outside every window has cause 0.
        if (line.category == 2 && latest) {
            EXPECT_EQ(line.cause, latest->id);
            ++caused;
        } else if (line.category == 2) {
            EXPECT_EQ(line.cause, 0);
        }
        // A drought is recorded only after the checks, so it never covers events in its own year,
        // which matches the strict < above.
        if (line.category == 0)
            before.push_back(&line);
    }
    EXPECT_GT(harvests, 50);
    EXPECT_GT(caused, 10);
}

} // namespace

namespace {

// A change to 0 holds even where other changes have raised the same
// category's weight as far as it is counted, whichever came first; the
// changes are counted per category, not kept in a list.
TEST(ChronicleHistory, AChangeToNothingHoldsOverWeightsRaisedToTheirLimit)
{
    // Boom doubles trade's weight for 18242 years, longer than the whole 0..4000 run, so the
    // raises from booms keep building up. Ban sets trade to 0 for 300 years. Categories: boom 0,
    // trade 1, ban 2.
    const auto catalogue = ReadCatalogueText("[[category]]\nname = \"boom\"\n[[category.entry]]\ntext = \"Boom.\"\n"
                                "after = [ { category = \"trade\", times = 2, years = 18242 } ]\n"
                                "[[category]]\nname = \"trade\"\n[[category.entry]]\ntext = \"Trade.\"\n"
                                "[[category]]\nname = \"ban\"\n[[category.entry]]\ntext = \"Ban.\"\n"
                                "after = [ { category = \"trade\", times = 0, years = 300 } ]\n");
    ASSERT_TRUE(catalogue);
    const engine::WorldPlan plan = Plan(catalogue, {QStringLiteral("A")}, 0, 4000, 1);
    engine::WorldTimeline timeline(plan);
    const std::vector<Line> lines = test_support::KeepLines(timeline);
    int booms = 0;
    int banned = 0;
    std::vector<int> bans;
    for (const Line& line : lines) {
        if (line.kind != LineKind::Event)
            continue;
        // No trade may fall within 300 years after any ban, however many booms are raising its
        // weight.
        if (line.category == 1) {
            for (const int ban : bans)
                EXPECT_FALSE(ban < line.year && line.year <= ban + 300) << line.year;
        }
        // Only booms after the 40th count, when trade's weight is expected to be at its limit.
        // Each one inside a ban's window shows a ban in force over that raised weight.
        if (line.category == 0 && ++booms > 40) {
            for (const int ban : bans)
                banned += ban < line.year && line.year <= ban + 300;
        }
        if (line.category == 2)
            bans.push_back(line.year);
    }
    EXPECT_GT(booms, 40) << "trade's weight reaches its limit";
    EXPECT_GT(banned, 0) << "a ban holds after that";
}

} // namespace

namespace {

// With a map's borders, partners are standing neighbours (a risen realm
// holds its founder's and borders them and the founder), a realm with none
// standing draws nothing that names another, and the kept realms stand at
// the current year.
TEST(ChronicleHistory, PartnersAreNeighboursAndKeptRealmsStand)
{
    const auto catalogue = ReadCatalogueText(
        "[[category]]\nname = \"war\"\nweight = 10\n[[category.entry]]\ntext = \"War on {other}.\"\n"
        "mirror = \"War by {other}.\"\nlasts = [1, 40]\nends = \"end\"\n"
        "[[category]]\nname = \"raid\"\nweight = 10\n[[category.entry]]\ntext = \"Raid on {other}.\"\nmirror = \"Raided by {other}.\"\n"
        "[[category]]\nname = \"colony\"\nweight = 1\n[[category.entry]]\ntext = \"{new} Founded.\"\n"
        "founds = \"names\"\nrising = \"Founded from {other}.\"\n"
        "[[category]]\nname = \"feast\"\n[[category.entry]]\ntext = \"Feast.\"\n"
        "[[table]]\nname = \"end\"\n[[table.entry]]\ntext = \"{other} Annexed.\"\n"
        "mirror = \"Annexed by {other}.\"\nresult = \"annexes\"\n"
        "[[table.entry]]\ntext = \"Annexed by {other}.\"\nmirror = \"{other} Annexed.\"\nresult = \"annexed\"\n"
        "[[table]]\nname = \"names\"\n[[table.entry]]\ntext = \"Arnor\"\n");
    ASSERT_TRUE(catalogue);
    // A - B - C in a row, D beside C, E an island until it founds a realm.
    const std::vector<std::vector<int>> borders{{1}, {0, 2}, {1, 3}, {2}, {}};
    for (const std::uint32_t seed : {1u, 2u, 3u, 7u, 11u, 40u, 99u, 1234u}) {
        engine::WorldPlan plan =
            Plan(catalogue, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                             QStringLiteral("E")},
                 0, 600, 4);
        plan.seed = seed;
        plan.neighbours = borders;
        // All five starting realms are kept, and the test expects none of them to carry kFallLine
        // at any point.
        plan.kept = {0, 1, 2, 3, 4};
        engine::WorldTimeline timeline(plan);
        const std::vector<Line> lines = test_support::KeepLines(timeline);
        std::vector<QSet<int>> neighbours;
        for (const std::vector<int>& row : borders)
            neighbours.emplace_back(row.begin(), row.end());
        std::vector<bool> fell(5, false);
        int partnered = 0;
        int risen = 0;
        for (const Line& line : lines) {
            // This rebuilds the borders the way the timeline is expected to. The risen realm takes
            // the next free index and gets the founder's neighbours plus the founder, and each of
            // those gains it in return.
            if (line.kind == LineKind::Rising) {
                ++risen;
                const int founder = lines[static_cast<std::size_t>(line.cause - 1)].realm;
                ASSERT_EQ(static_cast<std::size_t>(line.realm), neighbours.size());
                QSet<int> held = neighbours[static_cast<std::size_t>(founder)];
                held.insert(founder);
                for (const int other : held)
                    neighbours[static_cast<std::size_t>(other)].insert(line.realm);
                neighbours.push_back(held);
            }
            // Every line with a partner must name a realm that borders its own, checked against
            // the borders rebuilt up to that line.
            if (line.partner >= 0) {
                ++partnered;
                EXPECT_TRUE(neighbours[static_cast<std::size_t>(line.realm)].contains(line.partner))
                    << "seed " << seed << ", year " << line.year << ": " << line.text.toStdString();
            }
            // Only the five starting realms are checked for falling; realms that rose later may
            // fall.
            if ((line.flags & engine::kFallLine) && line.realm < 5)
                fell[static_cast<std::size_t>(line.realm)] = true;
        }
        // Each seed must produce more than 20 partnered lines and at least one rising, so the
        // neighbour checks above have actually been exercised.
        EXPECT_GT(partnered, 20) << seed;
        EXPECT_GT(risen, 0) << seed;
        for (int realm = 0; realm < 5; ++realm)
            EXPECT_FALSE(fell[static_cast<std::size_t>(realm)]) << "seed " << seed << ", realm " << realm;
    }
}

} // namespace
