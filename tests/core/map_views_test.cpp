// What the views show of a map's realms: their facts, their colours and the
// relations between them, worked out once below the views.
#include "chronicle/map_facts.h"
#include "chronicle/request_builder.h"
#include "formats/chronicle_writer.h"
#include "formats/vault_writer.h"
#include "looks/realm_colours.h"
#include "string_sink.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using chronicle::MapRelation;
using chronicle::MapWorld;

// A world of four realms whose relations the map writes in every way the
// generator does: both sides, one side only, and sides that disagree.
MapWorld FourRealms()
{
    // Each realm starts Neutral toward every other and None toward itself. The set lambda then
    // writes one direction only, so every pairing below is stated explicitly.
    MapWorld map;
    map.year = 1008;
    map.eraShort = QStringLiteral("RE");
    const char* names[] = {"Avel", "Brask", "Corm", "Dunmere"};
    for (int i = 0; i < 4; ++i) {
        chronicle::MapRealm realm;
        realm.id = i + 1;
        realm.name = QString::fromLatin1(names[i]);
        realm.relations.assign(4, MapRelation::Neutral);
        realm.relations[static_cast<std::size_t>(i)] = MapRelation::None;
        map.realms.push_back(std::move(realm));
    }
    auto set = [&map](std::size_t from, std::size_t to, MapRelation relation) {
        map.realms[from].relations[to] = relation;
    };
    set(0, 1, MapRelation::Ally);      // written by one side only
    set(0, 2, MapRelation::Enemy);     // both sides
    set(2, 0, MapRelation::Enemy);
    set(1, 3, MapRelation::Vassal);    // Brask is Dunmere's vassal, both sides
    set(3, 1, MapRelation::Suzerain);
    set(0, 3, MapRelation::Suzerain);  // Dunmere calls Avel its suzerain, Avel says nothing of it
    set(2, 3, MapRelation::Ally);      // one calls it alliance, the other war: war
    set(3, 2, MapRelation::Enemy);
    // Expected ties: allies 0 and 1 from one side alone; enemies 0 and 2, and 2 and 3, where war
    // wins over alliance; and vassalage as (vassal, suzerain) pairs, so Dunmere's word alone gives
    // (3, 0).
    return map;
}

// The rendered files are keyed by path, and their bytes are moved out of the returned list.
std::map<std::string, std::string> NotesOf(const chronicle::ChronicleRequest& request)
{
    std::map<std::string, std::string> notes;
    for (chronicle::VaultFile& file : chronicle::RenderVault(request, {}))
        notes.emplace(file.path.toStdString(), std::move(file.bytes));
    return notes;
}

// The request is built as from options: the source tree's catalogues, the small map, and a fixed
// seed so the generated names and reigns repeat.
chronicle::ChronicleRequest SmallMapRequest(const char* catalogue = "history")
{
    chronicle::OptionValues options;
    options.catalogueFolder = QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues");
    options.set(chronicle::Option::Map, QStringLiteral(YEARSMITH_TEST_DATA_DIR "/maps/small.map"));
    options.set(chronicle::Option::Seed, QStringLiteral("7"));
    options.set(chronicle::Option::Catalogue, QString::fromLatin1(catalogue));
    auto built = chronicle::BuildRequest(options);
    EXPECT_TRUE(std::holds_alternative<chronicle::ChronicleRequest>(built));
    return std::get<chronicle::ChronicleRequest>(std::move(built));
}

TEST(MapViews, TheRelationsAreReadFromEitherSide)
{
    using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
    // The relations are first folded into world-wide pairs, then read per realm below.
    const chronicle::MapTies ties = chronicle::TiesOf(FourRealms());
    EXPECT_EQ(ties.allies, (Pairs{{0, 1}}));
    EXPECT_EQ(ties.enemies, (Pairs{{0, 2}, {2, 3}}));
    EXPECT_EQ(ties.vassalage, (Pairs{{1, 3}, {3, 0}}));

    struct Case {
        std::size_t realm;
        std::vector<std::size_t> allies, enemies, suzerains, vassals;
    };
    const Case cases[] = {
        {0, {1}, {2}, {}, {3}},
        {1, {0}, {}, {3}, {}},
        {2, {}, {0, 3}, {}, {}},
        {3, {}, {2}, {0}, {1}},
    };
    for (const Case& c : cases) {
        // This overload lists one realm's ties from both ends of each pair. For example, realm 3
        // is suzerain of 1 and vassal of 0.
        const chronicle::RealmTies of = chronicle::TiesOf(ties, c.realm);
        EXPECT_EQ(of.allies, c.allies) << c.realm;
        EXPECT_EQ(of.enemies, c.enemies) << c.realm;
        EXPECT_EQ(of.suzerains, c.suzerains) << c.realm;
        EXPECT_EQ(of.vassals, c.vassals) << c.realm;
    }
}

TEST(MapViews, ARealmIsDrawnInItsMapColourElseThePalettes)
{
    MapWorld map = FourRealms();
    map.realms[0].colour = QStringLiteral("#66C2A5");
    map.realms[1].colour = QString();  // a fill pattern the reader left out
    struct Case {
        const MapWorld* map;
        int realm;
        std::string colour;
    };
    // The map's colour comes back in lower case. An empty colour takes the palette's colour for
    // the realm's position, while a realm with no map entry, or no map at all, gets an empty
    // string.
    const Case cases[] = {
        {&map, 0, "#66c2a5"},
        {&map, 1, looks::RealmColour(1, {})},
        {&map, 4, ""},      // a realm that rose in the chronicle
        {nullptr, 0, ""},   // no map
    };
    for (const Case& c : cases)
        EXPECT_EQ(chronicle::MapRealmColour(c.map, c.realm), c.colour) << c.realm;
    // The palette's colours are told apart, and come round again.
    EXPECT_NE(looks::RealmColour(0, {}), looks::RealmColour(1, {}));
    // The palette repeats every kRealmPaletteSize realms.
    EXPECT_EQ(looks::RealmColour(looks::kRealmPaletteSize, {}), looks::RealmColour(0, {}));
}

TEST(MapViews, TheVaultShowsEachMapRealmsFactsAndRelations)
{
    const std::map<std::string, std::string> notes = NotesOf(SmallMapRequest());
    const std::string& bleakia = notes.at("Realms/Bleakia.md");
    for (const char* expected :
         {"\nfull_name: \"Principality of Bleakia\"\n", "\nform: \"Principality\"\n", "\ncapital: \"Harrowgate\"\n",
          "\nculture: \"Dail (Human)\"\n", "\ncolour: \"#66c2a5\"\n", "\nenemies: [\"Dornmark\"]\ntags: [realm]\n",
          "\n## On the map\n\n- Full name: Principality of Bleakia\n- Form: Principality (Monarchy)\n"
          "- Capital: Harrowgate\n",
          "\n### Relations at the current year\n\n- Enemies: [[Realms/Dornmark|Dornmark]]\n"}) {
        // Each expected snippet is searched for in the front matter and the body, and the note is
        // printed on failure.
        EXPECT_NE(bleakia.find(expected), std::string::npos) << expected << "\n" << bleakia;
    }
    // Clifland's colour is a fill pattern: the palette gives it one.
    EXPECT_NE(notes.at("Realms/Clifland.md").find("\ncolour: \"" + looks::RealmColour(1, {}) + "\"\n"),
              std::string::npos);
    // Bleakia calls Clifland Friendly, and Dornmark holds Clifland in Suspicion. Yet the section
    // goes straight from Enemies to Timeline, so neither relation becomes an ally.
    EXPECT_NE(notes.at("World.md").find("\n## Relations\n\nThe relations between the realms at the current year, "
                                        "as the map has them.\n\n### Enemies\n\n- [[Realms/Bleakia|Bleakia]] and "
                                        "[[Realms/Dornmark|Dornmark]]\n\n## Timeline"),
              std::string::npos)
        << notes.at("World.md");
}

TEST(MapViews, TheVaultListsAlliesEnemiesAndVassals)
{
    // The built request keeps its catalogue but takes its realm names and map from FourRealms. Its
    // neighbours and kept lists are emptied along with the swap.
    chronicle::ChronicleRequest request = SmallMapRequest("world");
    MapWorld map = FourRealms();
    request.realms = map.realmNames();
    request.neighbours.clear();
    request.kept.clear();
    request.map = std::make_shared<const MapWorld>(std::move(map));
    const std::map<std::string, std::string> notes = NotesOf(request);
    EXPECT_NE(notes.at("World.md").find("### Allies\n\n- [[Realms/Avel|Avel]] and [[Realms/Brask|Brask]]\n\n"
                                        "### Enemies\n\n- [[Realms/Avel|Avel]] and [[Realms/Corm|Corm]]\n"
                                        "- [[Realms/Corm|Corm]] and [[Realms/Dunmere|Dunmere]]\n\n### Vassals\n\n"
                                        "- [[Realms/Brask|Brask]], vassal of [[Realms/Dunmere|Dunmere]]\n"
                                        "- [[Realms/Dunmere|Dunmere]], vassal of [[Realms/Avel|Avel]]\n"),
              std::string::npos)
        << notes.at("World.md");
    const std::string& dunmere = notes.at("Realms/Dunmere.md");
    // The front matter lists Dunmere's suzerains and vassals under their own keys, while the body
    // words them as "Vassal of" and "Suzerain of".
    EXPECT_NE(dunmere.find("\nenemies: [\"Corm\"]\nsuzerains: [\"Avel\"]\nvassals: [\"Brask\"]\n"), std::string::npos)
        << dunmere;
    EXPECT_NE(dunmere.find("- Enemies: [[Realms/Corm|Corm]]\n- Vassal of: [[Realms/Avel|Avel]]\n"
                           "- Suzerain of: [[Realms/Brask|Brask]]\n"),
              std::string::npos)
        << dunmere;
}

TEST(MapViews, ThePageDrawsTheMapRealmsInTheirColoursAndListsThem)
{
    chronicle::ChronicleRequest request = SmallMapRequest();
    request.format = chronicle::Format::Html;
    test_support::StringSink sink;
    ASSERT_TRUE(chronicle::WriteChronicle(request, sink));
    const std::string& page = sink.bytes;
    // The lane's --rc variable carries the map colour, and the name's title joins the short and
    // full names.
    EXPECT_NE(page.find("<div class=\"lane\" style=\"--rc:#66c2a5\"><label class=\"who\"><input type=\"checkbox\" "
                        "checked><span class=\"name\" dir=\"auto\" title=\"Bleakia \xC2\xB7 Principality of Bleakia\">"),
              std::string::npos);
    // Clifland's lane uses the palette colour, matching the vault note.
    EXPECT_NE(page.find("<div class=\"lane\" style=\"--rc:" + looks::RealmColour(1, {}) + "\">"), std::string::npos);
    EXPECT_NE(page.find("<summary>The realms on the map</summary>"), std::string::npos);
    EXPECT_NE(page.find("<td dir=\"auto\">Harrowgate</td><td dir=\"auto\">Dail (Human)</td><td></td><td><bdi>"
                        "Dornmark</bdi></td>"),
              std::string::npos);

    // Without a map, no lane has a colour and no realm is listed.
    request.map.reset();
    request.neighbours.clear();
    request.kept.clear();
    test_support::StringSink plain;
    ASSERT_TRUE(chronicle::WriteChronicle(request, plain));
    // Neither a lane colour nor the map's list of realms appears once the map is reset.
    EXPECT_EQ(plain.bytes.find("--rc:"), std::string::npos);
    EXPECT_EQ(plain.bytes.find("class=\"map\""), std::string::npos);
}

TEST(MapViews, ARulersTitleFollowsTheFormOfItsRealmWhereTheCatalogueSaysHow)
{
    engine::RulerSection rulers;
    rulers.title = QStringLiteral("King");
    rulers.titlesByForm = {{QStringLiteral("Empire"), QStringLiteral("Emperor")},
                           {QStringLiteral("Theocracy"), QStringLiteral("High Priest")}};
    MapWorld map = FourRealms();
    struct Form {
        const char* form;
        const char* formName;
        const char* title;
    };
    const Form forms[] = {
        {"Monarchy", "Empire", "Emperor"},
        {"Theocracy", "Divine Kingdom", "High Priest"},  // by its kind of government
        {"Monarchy", "Kingdom", ""},                      // neither: the catalogue's title
        {"", "", ""},
    };
    // Realm i takes form i, so the expected titles line up by position.
    for (std::size_t i = 0; i < 4; ++i) {
        map.realms[i].form = QString::fromLatin1(forms[i].form);
        map.realms[i].formName = QString::fromLatin1(forms[i].formName);
    }
    // A title is chosen from the form name first, then from the kind of government. An empty title
    // means the catalogue's own title applies.
    const std::vector<QString> titles = chronicle::MapRulerTitles(map, rulers);
    ASSERT_EQ(titles.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(titles[i], QString::fromLatin1(forms[i].title)) << i;
    rulers.titlesByForm.clear();
    // With no titles by form, the result is an empty list, not four empty titles.
    EXPECT_TRUE(chronicle::MapRulerTitles(map, rulers).empty());
}

// The shipped history catalogue names the small map's forms; its reigns
// take those titles, and without a map the catalogue's.
TEST(MapViews, TheHistoryCataloguesRulersOfAMapRealmHaveTheTitleOfItsForm)
{
    const chronicle::ChronicleRequest request = SmallMapRequest();
    // The titles were worked out when the request was built, one per map realm in order.
    EXPECT_EQ(request.titles, (std::vector<QString>{"Prince", "Governor", "Emperor"}));
    const std::map<std::string, std::string> notes = NotesOf(request);
    std::map<std::string, std::set<std::string>> titles;  // by realm
    for (const auto& [path, bytes] : notes) {
        // This keeps only paths that begin with "Rulers/".
        if (path.rfind("Rulers/", 0) != 0)
            continue;
        // A ruler's note is named "Rulers/<title> ... of <realm>.md", so the realm is the text
        // after the last " of ", with 4 characters for " of " and 3 for ".md" dropped. The title
        // is the first word after "Rulers/".
        const std::string realm = path.substr(path.rfind(" of ") + 4, path.size() - path.rfind(" of ") - 7);
        if (realm == "Bleakia" || realm == "Clifland" || realm == "Dornmark")  // not a risen realm's
            titles[realm].insert(path.substr(7, path.find(' ') - 7));
    }
    EXPECT_EQ(titles, (std::map<std::string, std::set<std::string>>{
                          {"Bleakia", {"Prince"}}, {"Clifland", {"Governor"}}, {"Dornmark", {"Emperor"}}}));
}

} // namespace
