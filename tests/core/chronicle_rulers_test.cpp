// Lines of rulers in the world timeline: reigns that follow each other without
// gap from a realm's first line to the current year, end lines and events
// that end a reign, falls and risings, regnal numbers and houses.
#include "chronicle/catalogue_reader.h"
#include "engine/world_timeline.h"

#include "world_lines.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::LineKind;
using engine::ReignEnding;

using Line = test_support::KeptLine;
using test_support::ReadCatalogueText;

// A copy of one reign as reported to the listener. crowning and ended are ids of timeline lines,
// found again through the kept lines; ending says how the reign closed.
struct ReignSeen {
    int realm;
    int from;
    int to;
    QString name;
    QString house;
    ReignEnding ending;
    std::int64_t crowning;
    std::int64_t ended;
    QString endText;
};

// What one walk of the timeline leaves behind: its lines in output order, its reigns in the order
// the listener received them, and the realm names at the end.
struct World {
    std::vector<Line> lines;
    std::vector<ReignSeen> reigns;
    QStringList names;
};

// Runs one world timeline over the given window. The int years and increment are narrowed to the
// plan's 16-bit fields, so test values must stay within that range.
World Walk(const std::shared_ptr<const engine::Catalogue>& catalogue, QStringList realms, int from, int to,
           int increment, std::uint32_t seed, std::vector<engine::Pin> pins = {})
{
    engine::WorldPlan plan;
    plan.realms = std::move(realms);
    plan.from = static_cast<std::int16_t>(from);
    plan.to = static_cast<std::int16_t>(to);
    plan.increment = static_cast<std::int16_t>(increment);
    plan.seed = seed;
    plan.pins = std::move(pins);
    plan.catalogue = catalogue;
    engine::WorldTimeline timeline(plan);
    World world;
    // Records each reign as it is reported, including a last reign still running when the walk
    // ends.
    struct Listener final : engine::HistoryListener {
        explicit Listener(World& world) : world(world) {}
        void reignEnded(const engine::Reign& reign) override
        {
            // Converts name, house and end text with toString, so each record holds its own
            // strings.
            world.reigns.push_back({reign.realm, reign.from, reign.to, reign.name.toString(), reign.house.toString(),
                                    reign.ending, reign.crowning, reign.ended, reign.endText.toString()});
        }
        World& world;
    } listener(world);
    // The listener must be set before KeepLines drives the walk; otherwise no reigns would be
    // recorded.
    timeline.setListener(&listener);
    world.lines = test_support::KeepLines(timeline);
    // Read after the walk. The fall-and-rising test sizes a per-realm table from it and indexes
    // that table by any line's realm, including a realm founded by a rising.
    world.names = timeline.realmNames();
    return world;
}

// The tables the rulers section refers to by name: two given names, a crowning line that names
// ruler, house and realm, a death line, three houses and two epithets.
const std::string kRulerTables = R"(
[[table]]
name = "names"
[[table.entry]]
text = "Aldric"
[[table.entry]]
text = "Beren"

[[table]]
name = "crowned"
[[table.entry]]
text = "{ruler} of House {house} Crowned in {realm}."

[[table]]
name = "ended"
[[table.entry]]
text = "Death of {ruler}."

[[table]]
name = "houses"
[[table.entry]]
text = "Stark"
[[table.entry]]
text = "Tully"
[[table.entry]]
text = "Arryn"

[[table]]
name = "epithets"
[[table.entry]]
text = "the Bold"
[[table.entry]]
text = "the Wise"
)";

// A rulers section whose reigns last 2 to 30 years and which has a 30 percent chance of a new
// house. The houses test rewrites that chance in the text; extra is appended unchanged.
std::string Rulers(const std::string& extra = {})
{
    return "[rulers]\ntitle = \"King\"\nnames = \"names\"\nreign = [2, 30]\ncrowned = \"crowned\"\n"
           "ends = \"ended\"\nhouses = \"houses\"\nnew_house = 30\nepithets = \"epithets\"\n" + extra;
}

// Events with a {ruler}; the second involves another realm, and its mirror line goes to that
// realm.
const std::string kEvents = R"(
[[category]]
name = "court"
[[category.entry]]
text = "Feast of {ruler}."
[[category.entry]]
text = "Envoy of {ruler} to {other}."
mirror = "Envoy from {other} to {ruler}."
)";

// Every realm's reigns run from its first line to its last without gap or
// overlap; each is crowned by a crowning line and ended by a line of its
// realm, in the year it ends.
void CheckLineOfRulers(const World& world, int to, const QString& endLine = QStringLiteral("Death of %1."))
{
    // Indexes lines by id and groups them by realm, keeping output order within each realm; the
    // first and last entries of each group matter below.
    std::map<std::int64_t, const Line*> byId;
    std::map<int, std::vector<const Line*>> ofRealm;
    for (const Line& line : world.lines) {
        byId[line.id] = &line;
        ofRealm[line.realm].push_back(&line);
    }
    std::map<int, std::vector<const ReignSeen*>> reigns;
    for (const ReignSeen& reign : world.reigns)
        reigns[reign.realm].push_back(&reign);
    // Every realm with lines has at least one reign reported, because the listener also receives
    // the reign still running at the end.
    ASSERT_EQ(reigns.size(), ofRealm.size());
    for (const auto& [realm, lines] : ofRealm) {
        SCOPED_TRACE(realm);
        const std::vector<const ReignSeen*>& line = reigns[realm];

        ASSERT_FALSE(line.empty());
        // Crowned right after the realm's first line.
        ASSERT_GE(lines.size(), 2u);
        // The realm's second line is its first crowning, and the first reign starts in the year of
        // the realm's first line.
        EXPECT_EQ(lines[1]->kind, LineKind::Crowning);
        EXPECT_EQ(line.front()->from, lines.front()->year);
        EXPECT_EQ(line.front()->crowning, lines[1]->id);
        for (std::size_t i = 0; i < line.size(); ++i) {
            const ReignSeen& reign = *line[i];
            // at() fails the test by throwing if a reign names a line id that was never kept.
            const Line& crowning = *byId.at(reign.crowning);
            EXPECT_EQ(crowning.kind, LineKind::Crowning);
            EXPECT_EQ(crowning.year, reign.from);
            EXPECT_EQ(crowning.realm, realm);
            // The crowning line's text begins with the ruler's full style.
            EXPECT_EQ(crowning.ruler, crowning.text.left(crowning.ruler.size()));
            EXPECT_LE(reign.from, reign.to);
            if (i + 1 < line.size()) {
                // The next reign begins in the year this one ends: no gap, no overlap.
                EXPECT_EQ(line[i + 1]->from, reign.to);
                // A reign followed by another has ended, so it has an end line in the year it
                // stops, in its own realm, carrying its end text and its ruler.
                ASSERT_NE(reign.ending, ReignEnding::Reigning);
                const Line& end = *byId.at(reign.ended);
                EXPECT_EQ(end.year, reign.to);
                EXPECT_EQ(end.realm, realm);
                EXPECT_EQ(end.text, reign.endText);
                EXPECT_EQ(end.ruler, reign.name);
                // The next crowning names as its cause the line that ended this reign.
                EXPECT_EQ(byId.at(line[i + 1]->crowning)->cause, reign.ended);
                // An ordinary end line has no cause, and its text is the catalogue's end template
                // filled with the ruler.
                if (reign.ending == ReignEnding::EndLine) {
                    EXPECT_EQ(end.kind, LineKind::ReignEnd);
                    EXPECT_EQ(end.cause, 0);
                    EXPECT_EQ(end.text, endLine.arg(reign.name));
                }
            } else if (reign.ending == ReignEnding::Fall) {
                EXPECT_TRUE(byId.at(reign.ended)->falls);
                EXPECT_EQ(lines.back()->id, reign.ended);
            } else {
                EXPECT_EQ(reign.ending, ReignEnding::Reigning);
                EXPECT_EQ(reign.to, to);
                // (A mirror of the current year may follow the closing line.)
                const auto closing = std::find_if(lines.begin(), lines.end(),
                                                  [](const Line* l) { return l->kind == LineKind::Current; });
                ASSERT_NE(closing, lines.end());
                EXPECT_EQ((*closing)->ruler, reign.name);
            }
        }
    }
}

TEST(ChronicleRulers, ReignsFollowEachOtherWithoutGapFromTheFirstLineToTheCurrentYear)
{
    const auto catalogue = ReadCatalogueText(Rulers() + kEvents + kRulerTables);
    ASSERT_TRUE(catalogue);
    // Increments 1, 7 and 60 over -300..300 check that reigns stay gapless however sparsely years
    // are visited.
    for (const int increment : {1, 7, 60}) {
        SCOPED_TRACE(increment);
        const World world = Walk(catalogue, {QStringLiteral("Gondor"), QStringLiteral("Rohan"), QStringLiteral("Harad")},
                                 -300, 300, increment, 5);
        CheckLineOfRulers(world, 300);
        for (const Line& line : world.lines) {
            // Only the first line of a realm has no ruler.
            EXPECT_EQ(line.ruler.isEmpty(), line.kind == LineKind::Beginning) << line.text.toStdString();
            // Only the single-realm court event is checked whole; the envoy lines depend on the
            // other realm.
            if (line.text.startsWith(u"Feast of ")) {
                EXPECT_EQ(line.text, QStringLiteral("Feast of %1.").arg(line.ruler));
            }
        }
    }
}

// With reigns fixed at 5 years, reigns end in years 5, 10, 15 and 20; the pins are given out of
// year order.
TEST(ChronicleRulers, AReignsEndYearHasNoRandomEventAndItsPinsComeBeforeTheEndLine)
{
    // Reigns of exactly 5 years, a pin in a year where a reign ends, and an
    // event every year otherwise.
    const auto catalogue = ReadCatalogueText("[rulers]\nnames = \"names\"\nreign = [5, 5]\ncrowned = \"crowned\"\n"
                                "ends = \"ended\"\n" + kEvents + kRulerTables);
    ASSERT_TRUE(catalogue);
    const World world = Walk(catalogue, {QStringLiteral("Gondor")}, 0, 20, 1, 2,
                             {{QString(), 10, QStringLiteral("Pinned.")}, {QString(), 0, QStringLiteral("Founded.")}});
    std::vector<std::pair<int, LineKind>> seen;
    for (const Line& line : world.lines)
        seen.emplace_back(line.year, line.kind);
    // Year 0 holds the beginning, the first crowning, and then the pin.
    std::vector<std::pair<int, LineKind>> expected{{0, LineKind::Beginning}, {0, LineKind::Crowning},
                                                   {0, LineKind::Pinned}};
    // For example, year 7 gets one random event, while year 10 gets the pin, then the end line,
    // then the next crowning, with no random event.
    for (int year = 1; year <= 20; ++year) {
        if (year % 5 != 0) {
            expected.emplace_back(year, LineKind::Event);
            continue;
        }
        if (year == 10)
            expected.emplace_back(year, LineKind::Pinned);
        expected.emplace_back(year, LineKind::ReignEnd);
        expected.emplace_back(year, LineKind::Crowning);
    }
    // The closing line of the current year comes after year 20's crowning.
    expected.emplace_back(20, LineKind::Current);
    EXPECT_EQ(seen, expected);
    // The titles: none given, so the style is the name and its number.
    EXPECT_FALSE(world.lines[1].ruler.startsWith(u"King"));
    CheckLineOfRulers(world, 20);
}

// There is one name, "Maud", and reigns of 1 to 3 years, so each realm repeats it many times; the
// increment of 50 exceeds the 40-year window.
TEST(ChronicleRulers, RegnalNumbersCountTheRulersOfEachGivenNameInEachRealm)
{
    const auto catalogue = ReadCatalogueText(R"([rulers]
title = "Queen"
names = "one name"
reign = [1, 3]
crowned = "crowned"
ends = "ended"
[[category]]
name = "quiet"
[[category.entry]]
text = "Quiet."
[[table]]
name = "one name"
[[table.entry]]
text = "Maud"
[[table]]
name = "crowned"
[[table.entry]]
text = "{ruler} Crowned."
[[table]]
name = "ended"
[[table.entry]]
text = "{ruler} Dies."
)");
    ASSERT_TRUE(catalogue);
    const World world = Walk(catalogue, {QStringLiteral("Gondor"), QStringLiteral("Rohan")}, 0, 40, 50, 9);
    std::map<int, int> count;
    // The first ruler of a name has no numeral; the nth gets the Roman numeral n, up to X.
    const QString numerals[] = {QString(), QStringLiteral(" II"), QStringLiteral(" III"), QStringLiteral(" IV"),
                                QStringLiteral(" V"), QStringLiteral(" VI"), QStringLiteral(" VII"),
                                QStringLiteral(" VIII"), QStringLiteral(" IX"), QStringLiteral(" X")};
    for (const ReignSeen& reign : world.reigns) {
        // Counts are kept per realm, so each realm starts again at the bare name.
        const int n = count[reign.realm]++;
        // Only the first ten reigns of a realm are checked, since the table stops at X.
        if (n < 10) {
            EXPECT_EQ(reign.name, QStringLiteral("Queen Maud") + numerals[n]);
        }
        // No houses table is given, so reigns have no house.
        EXPECT_TRUE(reign.house.isEmpty());
    }
    // With reigns of at most 3 years, 40 years hold more than ten reigns per realm.
    EXPECT_GE(count[0], 11);  // reigns of at most 3 years over 40
    EXPECT_GE(count[1], 11);
    CheckLineOfRulers(world, 40, QStringLiteral("%1 Dies."));
}

TEST(ChronicleRulers, HousesLastOrChangeWithTheChanceOfANewHouse)
{
    for (const int chance : {0, 100}) {
        SCOPED_TRACE(chance);
        std::string text = Rulers();
        // Rewrites the 14 characters "new_house = 30" in the rulers text to the chance under test.
        text.replace(text.find("new_house = 30"), 14, "new_house = " + std::to_string(chance));
        const auto catalogue = ReadCatalogueText(text + kEvents + kRulerTables);
        ASSERT_TRUE(catalogue);
        const World world = Walk(catalogue, {QStringLiteral("Gondor"), QStringLiteral("Rohan")}, 0, 400, 40, 4);
        std::map<int, QString> house;
        int changes = 0;
        for (const ReignSeen& reign : world.reigns) {
            ASSERT_FALSE(reign.house.isEmpty());
            // A realm's first reign has nothing to compare with; later reigns count a change
            // whenever their house differs from the one before.
            if (house.count(reign.realm)) {
                changes += reign.house != house[reign.realm];
                // A new house is another house.
                if (chance == 100) {
                    EXPECT_NE(reign.house, house[reign.realm]);
                }
            }
            house[reign.realm] = reign.house;
        }
        if (chance == 0) {
            EXPECT_EQ(changes, 0);
        } else {
            // If reigns keep to 2 to 30 years, each realm has at least 14 reigns in 400 years, so
            // a chance of 100 gives at least 26 changes across the two realms.
            EXPECT_GT(changes, 20);
        }
        // The crowning line names the house.
        for (const Line& line : world.lines) {
            if (line.kind == LineKind::Crowning) {
                // The crowning template is "... of House {house} ...", so every crowning line
                // shows the house.
                EXPECT_TRUE(line.text.contains(u" of House ")) << line.text.toStdString();
            }
        }
    }
}

TEST(ChronicleRulers, AnEventThatEndsAReignCrownsTheNextRulerRightAfterIt)
{
    // An event with ends_reign ends the ruler's reign; its mirror goes to the other realm.
    const auto catalogue = ReadCatalogueText(Rulers() + R"(
[[category]]
name = "intrigue"
[[category.entry]]
text = "Assassination of {ruler} by {other}."
mirror = "Agents of {ruler} Blamed by {other}."
ends_reign = true
)" + kRulerTables);
    ASSERT_TRUE(catalogue);
    const World world = Walk(catalogue, {QStringLiteral("Gondor"), QStringLiteral("Rohan")}, 0, 300, 20, 8);
    CheckLineOfRulers(world, 300);
    int assassinations = 0;
    // The bound leaves room for the mirror and the crowning two lines later.
    for (std::size_t i = 0; i + 2 < world.lines.size(); ++i) {
        const Line& line = world.lines[i];
        if (line.kind != LineKind::Event || !line.text.startsWith(u"Assassination"))
            continue;
        ++assassinations;
        // The ruler with the epithet drawn at the end of the reign.
        EXPECT_TRUE(line.ruler.endsWith(u"the Bold") || line.ruler.endsWith(u"the Wise")) << line.ruler.toStdString();
        EXPECT_TRUE(line.text.startsWith(QStringLiteral("Assassination of %1 by ").arg(line.ruler)));
        // The mirror names the partner's ruler; then the new ruler is crowned.
        const Line& mirror = world.lines[i + 1];
        EXPECT_NE(mirror.realm, line.realm);
        EXPECT_EQ(mirror.text.left(mirror.text.indexOf(u" Blamed")), QStringLiteral("Agents of %1").arg(mirror.ruler));
        // Then the victim's realm crowns its next ruler in the same year, with the event as its
        // cause.
        const Line& crowning = world.lines[i + 2];
        EXPECT_EQ(crowning.kind, LineKind::Crowning);
        EXPECT_EQ(std::pair(crowning.realm, crowning.year), std::pair(line.realm, line.year));
        EXPECT_EQ(crowning.cause, line.id);
    }
    EXPECT_GT(assassinations, 5);
    int byEvent = 0;
    for (const ReignSeen& reign : world.reigns)
        byEvent += reign.ending == ReignEnding::Event;
    // Every reign ended by an event corresponds to exactly one assassination line, and vice versa.
    EXPECT_EQ(byEvent, assassinations);
}

TEST(ChronicleRulers, AFallEndsTheLastReignWithoutALineAndARisingCrownsTheFirstRuler)
{
    // Wars can end by annexation, which fells the loser. Rebellions found a new realm named
    // "Arnor", which opens with a rising line.
    const auto catalogue = ReadCatalogueText(Rulers() + R"(
[[category]]
name = "war"
[[category.entry]]
text = "War on {other}."
mirror = "War from {other}."
lasts = [1, 3]
ends = "end of war"
[[category]]
name = "rebellion"
[[category.entry]]
text = "Rebels Found {new}."
founds = "realm names"
rising = "Broke Away from {other}."
[[table]]
name = "end of war"
[[table.entry]]
text = "{other} Annexed."
mirror = "Annexed by {other}."
result = "annexes"
[[table]]
name = "realm names"
[[table.entry]]
text = "Arnor"
)" + kRulerTables);
    ASSERT_TRUE(catalogue);
    const World world = Walk(catalogue, {QStringLiteral("Gondor"), QStringLiteral("Rohan"), QStringLiteral("Harad")},
                             0, 200, 10, 6);
    CheckLineOfRulers(world, 200);
    int falls = 0;
    int risings = 0;
    std::vector<bool> closed(static_cast<std::size_t>(world.names.size()));
    for (std::size_t i = 0; i < world.lines.size(); ++i) {
        const Line& line = world.lines[i];
        // A Current line marks its realm as closed, so a later fall of that realm would be caught.
        if (line.kind == LineKind::Current)
            closed[static_cast<std::size_t>(line.realm)] = true;
        if (line.falls) {
            // A realm that falls has no closing line.
            EXPECT_FALSE(closed[static_cast<std::size_t>(line.realm)]);
            ++falls;
            // The line that ends the realm ends its reign: no end line, no crowning.
            EXPECT_EQ(line.ruler.isEmpty(), false);
            for (std::size_t j = i + 1; j < world.lines.size(); ++j)
                EXPECT_NE(world.lines[j].realm, line.realm);
        }
        // A rising is followed directly by the new realm's first crowning in the same year.
        if (line.kind == LineKind::Rising) {
            ++risings;
            ASSERT_LT(i + 1, world.lines.size());
            EXPECT_EQ(world.lines[i + 1].kind, LineKind::Crowning);
            EXPECT_EQ(std::pair(world.lines[i + 1].realm, world.lines[i + 1].year), std::pair(line.realm, line.year));
        }
    }
    EXPECT_GT(falls, 0);
    EXPECT_GT(risings, 0);
    int ended = 0;
    for (const ReignSeen& reign : world.reigns)
        ended += reign.ending == ReignEnding::Fall;
    // Every reign that ended by a fall matches exactly one falling line.
    EXPECT_EQ(ended, falls);
}

} // namespace
