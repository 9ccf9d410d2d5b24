// One history, many views: a table of worlds where no line of a realm
// follows its closing line or its fall, and where the ends of the wars the
// vault, the page and the window's store show are the ones the engine
// tells.
#include "world_window/store_timeline_source.h"
#include "world_window/world_store.h"

#include "formats/chronicle_writer.h"
#include "chronicle/request_builder.h"
#include "formats/vault_writer.h"
#include "formats/world_history.h"
#include "engine/world_timeline.h"
#include "shipped_worlds.h"
#include "string_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::ChronicleLine;
using engine::LastingEnd;
using engine::LastingEnding;

// Its own type, so that its printing below names each world in the tests' names.
struct World : test_support::ShippedWorld {};

std::ostream& operator<<(std::ostream& out, const World& w)
{
    return out << w.catalogue << ", " << w.realms << " realms, " << w.from << " to " << w.to << " by " << w.step
               << ", seed " << w.seed;
}

chronicle::ChronicleRequest RequestOf(const World& world)
{
    auto built = chronicle::BuildRequest(test_support::OptionsOf(world));
    EXPECT_TRUE(std::holds_alternative<chronicle::ChronicleRequest>(built));
    return std::get<chronicle::ChronicleRequest>(std::move(built));
}

// The lines (realm, flags) and the facts of a world, as the engine gives them.
struct Told {
    struct Line {
        int realm;
        int year;
        std::uint16_t flags;
        std::int64_t id;
        std::int64_t cause;
        std::int64_t lasting;
        int partner;
    };
    std::vector<Line> lines;
    std::vector<LastingEnd> ends;  // in the order told
    std::map<int, int> fell;       // realm: year
    std::vector<std::string> order;  // every fact, in the order told
};

Told Walk(const chronicle::ChronicleRequest& request, engine::TextForm form)
{
    struct Listener final : engine::HistoryListener {
        explicit Listener(Told& told) : told(told) {}
        void lastingEnded(const LastingEnd& e) override
        {
            told.ends.push_back(e);
            told.order.push_back("end " + std::to_string(e.lasting) + " " + std::to_string(e.to) + " " +
                                 std::to_string(static_cast<int>(e.ending)));
        }
        void realmRose(const engine::RealmRising& r) override
        {
            told.order.push_back("rose " + std::to_string(r.realm) + " " + std::to_string(r.cause));
        }
        void realmFell(const engine::RealmFall& f) override
        {
            told.fell[f.realm] = f.year;
            told.order.push_back("fell " + std::to_string(f.realm) + " " + std::to_string(f.line));
        }
        void reignEnded(const engine::Reign& r) override
        {
            told.order.push_back("reign " + std::to_string(r.crowning) + " " + std::to_string(r.ended));
        }
        Told& told;
    };
    Told told;
    Listener listener(told);
    engine::WorldTimeline timeline(request, form);
    timeline.setListener(&listener);
    while (const ChronicleLine* line = timeline.next())
        told.lines.push_back({line->realm, line->year, line->flags, line->id, line->cause, line->lasting, line->partner});
    return told;
}

// A war's end as a view shows it: the year, none while it goes on.
using Ends = std::map<std::int64_t, std::optional<int>>;  // by the id of its start line

Ends EndsOfWars(const Told& told)
{
    Ends ends;
    for (const LastingEnd& e : told.ends) {
        if (e.partner >= 0)
            ends[e.lasting] = e.ending == LastingEnding::Ongoing ? std::nullopt : std::optional(e.to);
    }
    return ends;
}

const World kWorlds[] = {
    // Worlds of five realms over a thousand years at step 10: the current
    // year is crowded with partners' copies of events and wars' ends.
    {"history", 5, 0, 1000, 10, 1},  {"history", 5, 0, 1000, 10, 2},  {"history", 5, 0, 1000, 10, 3},
    {"history", 5, 0, 1000, 10, 4},  {"history", 5, 0, 1000, 10, 5},  {"history", 5, 0, 1000, 10, 6},
    {"history", 5, 0, 1000, 10, 7},  {"history", 5, 0, 1000, 10, 8},  {"history", 5, 0, 1000, 10, 9},
    {"history", 5, 0, 1000, 10, 10}, {"history", 5, 0, 1000, 10, 11}, {"history", 5, 0, 1000, 10, 12},
    {"history", 5, 0, 1000, 10, 13}, {"history", 5, 0, 1000, 10, 14}, {"history", 5, 0, 1000, 10, 15},
    {"history", 5, 0, 1000, 10, 16}, {"history", 5, 0, 1000, 10, 17}, {"history", 5, 0, 1000, 10, 18},
    {"history", 5, 0, 1000, 10, 19}, {"history", 5, 0, 1000, 10, 20},
    // Wars with a drawn end after one of their realms fell.
    {"history", 5, -3000, 3000, 10, 11},
    // Many realms that rise and fall; a step of one year.
    {"history", 40, -500, 500, 25, 3},
    {"history", 6, 0, 400, 0, 2},
    // The world catalogue's partners, without history.
    {"world", 3, -800, 900, 9, 1},
    {"world", 8, -800, 900, 9, 1},
};

class HistoryViews : public testing::TestWithParam<World> {};

TEST_P(HistoryViews, NoLineOfARealmFollowsItsClosingLineOrItsFall)
{
    const Told told = Walk(RequestOf(GetParam()), engine::TextForm::Utf8);
    std::map<int, std::int64_t> ended;  // realm: the id of its closing or fall line
    std::int64_t id = 0;
    for (const Told::Line& line : told.lines) {
        EXPECT_EQ(line.id, ++id);
        EXPECT_LT(line.cause, line.id);
        EXPECT_FALSE(ended.contains(line.realm)) << "line " << line.id << " of realm " << line.realm
                                                 << " after its line " << ended[line.realm];
        if (line.flags & (engine::kClosingLine | engine::kFallLine)) {
            EXPECT_NE(line.flags & (engine::kClosingLine | engine::kFallLine),
                      engine::kClosingLine | engine::kFallLine);
            ended[line.realm] = line.id;
        }
    }
    // Every realm ends, with one or the other.
    std::set<int> realms;
    for (const Told::Line& line : told.lines)
        realms.insert(line.realm);
    EXPECT_EQ(ended.size(), realms.size());
    for (const auto& [realm, year] : told.fell)
        EXPECT_TRUE(told.lines[static_cast<std::size_t>(ended[realm] - 1)].flags & engine::kFallLine);
}

TEST_P(HistoryViews, TheFactsAreTheSameWhateverTheFormOfTheTexts)
{
    const chronicle::ChronicleRequest request = RequestOf(GetParam());
    EXPECT_EQ(Walk(request, engine::TextForm::Utf8).order, Walk(request, engine::TextForm::Utf16).order);
}

TEST_P(HistoryViews, EachLastingEventEndsOnceAndAtTheFallOfARealmThatFalls)
{
    const Told told = Walk(RequestOf(GetParam()), engine::TextForm::Utf8);
    std::map<std::int64_t, int> starts;  // the start lines: their year
    for (const Told::Line& line : told.lines) {
        if ((line.flags & (engine::kStartLine | engine::kMirrorLine)) == engine::kStartLine) {
            EXPECT_EQ(line.lasting, line.id);
            starts[line.id] = line.year;
        } else if (line.flags & (engine::kStartLine | engine::kEndLine)) {
            EXPECT_TRUE(starts.contains(line.lasting)) << "line " << line.id;
        }
    }
    std::map<std::int64_t, int> told_;
    for (const LastingEnd& e : told.ends) {
        ASSERT_TRUE(starts.contains(e.lasting));
        EXPECT_EQ(++told_[e.lasting], 1) << "the end of " << e.lasting << " told twice";
        EXPECT_EQ(e.from, starts[e.lasting]);
        EXPECT_GE(e.to, e.from);
        for (const int realm : {e.realm, e.partner}) {
            const auto fell = told.fell.find(realm);
            if (fell != told.fell.end() && fell->second >= e.from) {
                EXPECT_LE(e.to, fell->second) << "lasting event " << e.lasting << " past the fall of " << realm;
            }
        }
        if (e.ending == LastingEnding::Fall) {
            EXPECT_EQ(e.to, told.fell.at(e.fallen));
        }
    }
    EXPECT_EQ(told_.size(), starts.size());
}

TEST_P(HistoryViews, TheVaultShowsTheWarsAsTheEngineEndsThem)
{
    const chronicle::ChronicleRequest request = RequestOf(GetParam());
    const Ends expected = EndsOfWars(Walk(request, engine::TextForm::Utf16));
    const chronicle::WorldHistory history = chronicle::GatherHistory(request);
    Ends gathered;
    for (const chronicle::WarHistory& war : history.wars) {
        gathered[war.startId] =
            war.ending == chronicle::WarHistory::Ending::Open ? std::nullopt : std::optional(int{war.end});
    }
    EXPECT_EQ(gathered, expected);

    // The front matter of the war notes: their start and end years.
    std::multiset<std::pair<int, std::optional<int>>> noted, told;
    for (const chronicle::WarHistory& war : history.wars)
        told.emplace(war.start, expected.at(war.startId));
    const std::regex start("\nstart: (-?\\d+)\n"), end("\nend: (-?\\d+)\n");
    for (const chronicle::VaultFile& file : chronicle::RenderVault(request, {})) {
        if (!file.path.startsWith(QStringLiteral("Wars/")))
            continue;
        std::smatch s, e;
        ASSERT_TRUE(std::regex_search(file.bytes, s, start)) << file.path.toStdString();
        noted.emplace(std::stoi(s[1]), std::regex_search(file.bytes, e, end) ? std::optional(std::stoi(e[1]))
                                                                             : std::nullopt);
    }
    EXPECT_EQ(noted, told);
}

TEST_P(HistoryViews, TheVaultIsTheSameWhenItsRealmsLinesAreGatheredAGroupAtATime)
{
    // Kept whole, then in groups of a quarter of the lines a walk, and, in a
    // world of few realms, one realm a walk (no bound fits a realm).
    const chronicle::ChronicleRequest request = RequestOf(GetParam());
    const std::vector<chronicle::VaultFile> whole = chronicle::RenderVault(request, {});
    const chronicle::WorldHistory history = chronicle::GatherHistory(request);
    std::size_t total = 0;
    for (const chronicle::RealmHistory& realm : history.realms)
        total += realm.lineBytes;
    std::vector<std::size_t> bounds{total / 4};
    if (history.realms.size() <= 8)
        bounds.push_back(1);
    for (const std::size_t bound : bounds) {
        const std::vector<chronicle::VaultFile> walked = chronicle::RenderVault(request, {}, bound);
        ASSERT_EQ(walked.size(), whole.size()) << bound;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(walked[i].path, whole[i].path) << bound;
            EXPECT_EQ(walked[i].bytes, whole[i].bytes) << whole[i].path.toStdString() << ", " << bound;
        }
    }
}

TEST_P(HistoryViews, TheWindowsSpansEndAsTheEngineEndsThem)
{
    const chronicle::ChronicleRequest request = RequestOf(GetParam());
    const Told told = Walk(request, engine::TextForm::Utf8);
    world_window::MakingProgress progress;
    const std::shared_ptr<const world_window::WorldStore> store = world_window::MakeWorld(request, progress);
    ASSERT_NE(store, nullptr);
    const world_window::StoreTimelineSource source(store);
    std::vector<timeline::Span> spans;
    source.spans(request.from, request.to, spans);
    std::map<std::int64_t, int> drawn;  // by the start line's id: the last year drawn
    for (const timeline::Span& span : spans)
        drawn[span.line + 1] = span.to;
    std::map<std::int64_t, int> expected;
    for (const LastingEnd& e : told.ends)
        expected[e.lasting] = e.to;
    EXPECT_EQ(drawn, expected);
}

TEST_P(HistoryViews, ThePageTellsTheWarsEndsAsTheEngineEndsThem)
{
    chronicle::ChronicleRequest request = RequestOf(GetParam());
    const Told told = Walk(request, engine::TextForm::Utf16);
    request.format = chronicle::Format::Html;
    test_support::StringSink sink;
    ASSERT_TRUE(chronicle::WriteChronicle(request, sink));
    std::map<std::int64_t, std::string> written;  // by the start line's id
    const std::regex attribute(" data-e=\"([^\"]*)\""), fact("(\\d+):(o|-?\\d+)");
    for (auto at = std::sregex_iterator(sink.bytes.begin(), sink.bytes.end(), attribute); at != std::sregex_iterator();
         ++at) {
        const std::string facts = (*at)[1];
        for (auto f = std::sregex_iterator(facts.begin(), facts.end(), fact); f != std::sregex_iterator(); ++f)
            EXPECT_TRUE(written.emplace(std::stoll((*f)[1]) + 1, (*f)[2]).second);
    }
    std::map<std::int64_t, std::string> expected;
    for (const LastingEnd& e : told.ends)
        expected[e.lasting] = e.ending == LastingEnding::Ongoing ? std::string("o") : std::to_string(e.to);
    EXPECT_EQ(written, expected);
}

// Where the engine says it put a realm's name into a line, the line holds
// that realm's name, in either form of the texts, and both forms name the
// same realms in the same order.
TEST_P(HistoryViews, TheEngineTellsWhereALineNamesARealm)
{
    const chronicle::ChronicleRequest request = RequestOf(GetParam());
    std::vector<std::vector<int>> named[2];  // by form: each line's named realms
    std::size_t places = 0;
    for (const engine::TextForm form : {engine::TextForm::Utf16, engine::TextForm::Utf8}) {
        const bool utf8 = form == engine::TextForm::Utf8;
        engine::WorldTimeline timeline(request, form);
        timeline.setNoteNames(true);
        while (const engine::ChronicleLine* line = timeline.next()) {
            std::vector<int>& realms = named[utf8].emplace_back();
            for (const engine::NamePlace& place : timeline.lineNames()) {
                const QString& name = timeline.realmNames()[place.realm];
                const std::string text = utf8 ? std::string(line->utf8.substr(place.at, place.size))
                                              : line->text.mid(place.at, place.size).toString().toStdString();
                ASSERT_EQ(text, name.toStdString()) << "line " << line->id;
                realms.push_back(place.realm);
                ++places;
            }
        }
    }
    EXPECT_EQ(named[0], named[1]);
    EXPECT_GT(places, 0U);
}

INSTANTIATE_TEST_SUITE_P(Worlds, HistoryViews, testing::ValuesIn(kWorlds));

} // namespace
