// Maps of Azgaar's Fantasy Map Generator read as worlds: both forms, their
// quirks, and every file refused.
#include "chronicle/map_reader.h"

#include "file_bytes.h"
#include "map_maker.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

using chronicle::MapCampaign;
using chronicle::MapRealm;
using chronicle::MapRelation;
using chronicle::MapWorld;
using chronicle::ReadMap;

QByteArray Fixture(const char* name)
{
    // The file is found under the test data folder's maps directory, with the macro and "/maps/"
    // joined as adjacent string literals.
    return test_support::Bytes(QStringLiteral(YEARSMITH_TEST_DATA_DIR "/maps/") + QString::fromLatin1(name));
}

// A refusal is recorded as a non-fatal failure and a default world is returned, so later
// comparisons fail too without stopping the test. The default name matters because messages and
// warnings begin with it.
MapWorld Read(const QByteArray& bytes, const QString& name = QStringLiteral("small.map"))
{
    std::variant<MapWorld, QString> read = ReadMap(bytes, name);
    if (const QString* fault = std::get_if<QString>(&read)) {
        ADD_FAILURE() << fault->toStdString();
        return {};
    }
    return std::get<MapWorld>(std::move(read));
}

// other is the index of the realm on the war's other side, and otherCampaign is the index of the
// matching campaign in that realm's list. For example, Bleakia's "Dornian War" points at realm 2,
// campaign 1.
MapCampaign Campaign(const char* name, int start, std::optional<int> end, std::optional<std::size_t> other = {},
                     std::optional<std::size_t> otherCampaign = {})
{
    MapCampaign campaign;
    campaign.name = QString::fromUtf8(name);
    campaign.start = start;
    campaign.end = end;
    campaign.other = other;
    campaign.otherCampaign = otherCampaign;
    return campaign;
}

// An accepted file yields "(read)" instead of a message, so an unexpected success shows up as a
// readable mismatch.
QString Refusal(const QByteArray& bytes, const QString& name = QStringLiteral("small.map"))
{
    const std::variant<MapWorld, QString> read = ReadMap(bytes, name);
    if (const QString* fault = std::get_if<QString>(&read))
        return *fault;
    return QStringLiteral("(read)");
}

// What both forms of the small map share: the states that exist, in id
// order, with what the map says of them.
void ExpectSmallRealms(const MapWorld& world)
{
    EXPECT_EQ(world.year, 1008);
    EXPECT_EQ(world.era, u"Rocleston Era");
    EXPECT_EQ(world.eraShort, u"RE");
    EXPECT_TRUE(world.warnings.isEmpty());
    // The state ids are 1, 2 and 4, but the realms are numbered 0 to 2 by position, skipping
    // removed state 3. Neighbours and relations use these positions.
    ASSERT_EQ(world.realms.size(), 3u);
    EXPECT_EQ(world.realmNames(), (QStringList{"Bleakia", "Clifland", "Dornmark"}));

    const MapRealm& bleakia = world.realms[0];
    EXPECT_EQ(bleakia.id, 1);
    EXPECT_EQ(bleakia.fullName, u"Principality of Bleakia");
    EXPECT_EQ(bleakia.form, u"Monarchy");
    EXPECT_EQ(bleakia.formName, u"Principality");
    EXPECT_EQ(bleakia.capital, u"Harrowgate");
    EXPECT_EQ(bleakia.culture, u"Dail (Human)");
    EXPECT_EQ(bleakia.colour, u"#66c2a5");
    // 0 (no state's land) is no neighbour.
    EXPECT_EQ(bleakia.neighbours, (std::vector<std::size_t>{1, 2}));
    // There is one relation per realm, with None at the realm's own position, here position 0.
    EXPECT_EQ(bleakia.relations,
              (std::vector<MapRelation>{MapRelation::None, MapRelation::Friendly, MapRelation::Enemy}));

    const MapRealm& clifland = world.realms[1];
    EXPECT_EQ(clifland.id, 2);
    EXPECT_EQ(clifland.culture, u"Vrenn (Elf)");
    // The colour is left empty, not taken from the pattern.
    EXPECT_EQ(clifland.colour, u"") << "a fill pattern leaves the colour to the palette";
    // The removed state 3 is no neighbour either.
    EXPECT_EQ(clifland.neighbours, (std::vector<std::size_t>{0}));

    const MapRealm& dornmark = world.realms[2];
    EXPECT_EQ(dornmark.id, 4);
    EXPECT_EQ(dornmark.capital, u"Dornhold");
    EXPECT_EQ(dornmark.colour, u"#8DA0CB");
    // Dornmark's own position, 2, holds None.
    EXPECT_EQ(dornmark.relations,
              (std::vector<MapRelation>{MapRelation::Enemy, MapRelation::Suspicion, MapRelation::None}));
}

// Each campaign of the ongoing war links to the other realm's campaign. The two sides disagree on
// the name and the end year, yet they are one war.
TEST(MapReader, ASavedMapGivesItsStatesYearAndEra)
{
    const MapWorld world = Read(Fixture("small.map"));
    ExpectSmallRealms(world);

    // The war going on, written into both states' campaigns under two names
    // (one with an end at the map's year, one without), is one war.
    EXPECT_EQ(world.realms[0].campaigns, (std::vector<MapCampaign>{Campaign("Clifish Conflict", 900, 905),
                                                                    Campaign("Dornian War", 1005, 1008, 2, 1)}));
    EXPECT_EQ(world.realms[2].campaigns, (std::vector<MapCampaign>{Campaign("Blkian Raid", 950, 951),
                                                                    Campaign("Bleakian War", 1005, std::nullopt, 0, 1)}));
    EXPECT_TRUE(world.realms[1].campaigns.empty());
}

TEST(MapReader, LineEndsAndAByteOrderMarkChangeNothing)
{
    const QByteArray crlf = Fixture("small.map");
    // This check makes sure the fixture really has CRLF endings, so the LF copy differs and the
    // comparison tests something.
    ASSERT_TRUE(crlf.contains("\r\n"));
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    EXPECT_EQ(Read(lf), Read(crlf));
    // The three bytes are the UTF-8 byte order mark, placed before the file.
    EXPECT_EQ(Read("\xEF\xBB\xBF" + crlf), Read(crlf));
}

TEST(MapReader, AFullJsonExportGivesTheSameRealmsAndAWarWithItsSides)
{
    const MapWorld world = Read(Fixture("small-full.json"), QStringLiteral("small-full.json"));
    ExpectSmallRealms(world);
    // Only the full export gives the war's attacker and defender, as realm positions. Seen from
    // Dornmark, the same campaign differs only in other.
    MapCampaign war = Campaign("Bleakia-Drnian War", 1004, std::nullopt, 2, 1);
    war.attacker = 0;
    war.defender = 2;
    EXPECT_EQ(world.realms[0].campaigns[1], war);
    war.other = 0;
    EXPECT_EQ(world.realms[2].campaigns[1], war);

    // Older exports keep the arrays under "cells".
    QByteArray older = Fixture("small-full.json");
    // Only the first key of the file is renamed, and the result must equal the world read from the
    // current key.
    older.replace("\"pack\"", "\"cells\"");
    EXPECT_EQ(Read(older, QStringLiteral("small-full.json")), world);
}

TEST(MapReader, AnEraAbbreviationThatIsNoShortNameBecomesACWithAWarning)
{
    // A dotted form, an empty string, a seven-letter string and a number each fall back to "AC"
    // with a single warning instead of a refusal.
    for (const char* written : {"\"R.E.\"", "\"\"", "\"SEVENAB\"", "12"}) {
        QByteArray bytes = Fixture("small.map");
        bytes.replace("\"eraShort\":\"RE\"", QByteArray("\"eraShort\":") + written);
        const MapWorld world = Read(bytes);
        EXPECT_EQ(world.eraShort, u"AC") << written;
        ASSERT_EQ(world.warnings.size(), 1) << written;
        EXPECT_TRUE(world.warnings[0].startsWith(u"small.map: the era abbreviation ")) << world.warnings[0].toStdString();
    }
}

TEST(MapReader, AMapOfThreeHundredStatesIsReadInBothForms)
{
    // The maker's layout decides the expected neighbours and wars. Both the .map form and the full
    // JSON form of the same made map are checked.
    const test_maps::MadeMap made = test_maps::MakeMap(300, 2000);
    for (const QByteArray& bytes : {test_maps::MapFileOf(made), test_maps::FullJsonOf(made)}) {
        const MapWorld world = Read(bytes, QStringLiteral("large"));
        ASSERT_EQ(world.realms.size(), 300u);
        EXPECT_EQ(world.realms[299].name, test_maps::StateName(300));
        EXPECT_EQ(world.realms[0].neighbours, (std::vector<std::size_t>{1, 150, 299}));
        // Every tenth state is at war with the next: the two campaigns are one.
        EXPECT_EQ(world.realms[10].campaigns[1].other, 11u);
        EXPECT_EQ(world.realms[11].campaigns[1].other, 10u);
        EXPECT_EQ(world.realms[12].campaigns.size(), 1u);
    }
}

// One change to a good file, and the refusal it makes.
struct BadMap {
    const char* fixture;
    // Only the first occurrence of each text is replaced, and the changes are applied in order.
    std::vector<std::pair<QByteArray, QByteArray>> changes;  // each (first occurrence, replacement)
    // The whole expected refusal, starting with the fixture's file name. States are named by their
    // ids, not their positions.
    QString message;
};

TEST(MapReader, BadFilesAreRefusedNamingTheFileTheStateAndWhatIsWrong)
{
    // 300 ASCII letters are 300 bytes in UTF-8, above the 256-byte limit, and the message quotes
    // only the first 80 followed by "...".
    const QString longName(300, u'A');
    const BadMap cases[] = {
        {"small.map", {{"\"name\":\"Clifland\",", ""}}, "small.map: state 2 has no name"},
        {"small.map", {{"[1],\"diplomacy\":[\"x\",\"Enemy\"", "[1,9],\"diplomacy\":[\"x\",\"Enemy\""}},
         "small.map: state 4: the neighbour 9 is not one of the map's states (0 to 4)"},
        {"small.map", {{"\"capital\":3,", "\"capital\":5,"}},
         "small.map: state 4: its capital 5 is not one of the map's burgs (0 to 4)"},
        {"small.map", {{"\"culture\":2,\"neighbors\"", "\"culture\":-1,\"neighbors\""}},
         "small.map: state 2: its culture -1 is not one of the map's cultures (0 to 2)"},
        {"small.map", {{"\"name\":\"Clifland\"", "\"name\":\"Bleakia\""}},
         "small.map: states 1 and 2 are both named \"Bleakia\": each realm needs a name of its own"},
        {"small.map", {{"\"name\":\"Clifland\"", "\"name\":\"Clif\\nland\""}},
         "small.map: state 2: the name \"Clif\\nland\" must be one line without control characters"},
        {"small.map", {{"\"name\":\"Clifland\"", "\"name\":\"Clif\\u202Eland\""}},
         "small.map: state 2: the name \"Clif\\u202Eland\" must not hold characters that turn the direction of "
         "the text"},
        {"small.map", {{"\"name\":\"Clifland\"", "\"name\":\"" + longName.toUtf8() + "\""}},
         "small.map: state 2: the name \"" + longName.left(80) + "...\" must be at most 256 bytes long in UTF-8, "
         "not 300"},
        {"small.map", {{"\"name\":\"Harrowgate\"", "\"name\":\"Harrow\\u0007gate\""}},
         "small.map: state 1: the capital's name \"Harrow\\u0007gate\" must be one line without control characters"},
        {"small.map",
         {{"{\"i\":1,\"name\"", "{\"i\":1,\"removed\":true,\"name\""},
          {"{\"i\":2,\"name\"", "{\"i\":2,\"removed\":true,\"name\""},
          {"{\"i\":4,\"name\"", "{\"i\":4,\"removed\":true,\"name\""}},
         "small.map: the map has no state: a world needs at least one realm"},
        {"small.map", {{"\"year\":1008", "\"year\":8242"}},
         "small.map: the map's year 8242 is not a whole number from -10000 to 8241"},
        {"small.map", {{"\"year\":1008", "\"year\":-10001"}},
         "small.map: the map's year -10001 is not a whole number from -10000 to 8241"},
        {"small.map", {{"\"year\":1008", "\"year\":\"soon\""}},
         "small.map: the map's year \"soon\" is not a whole number from -10000 to 8241"},
        {"small.map", {{"\"year\":1008,", ""}}, "small.map: the map's settings give no year"},
        {"small.map", {{"\"start\":950,", ""}}, "small.map: state 4: the campaign \"Blkian Raid\" has no start year"},
        {"small.map", {{"\"start\":950,", "\"start\":\"long ago\","}},
         "small.map: state 4: the campaign \"Blkian Raid\" has the start \"long ago\", which is no whole number "
         "from -1000000 to 1000000"},
        {"small-full.json", {{"\"defender\": 4", "\"defender\": 12"}},
         "small-full.json: state 1: the defender of the campaign \"Bleakia-Drnian War\" 12 is not one of the "
         "map's states (0 to 4)"},
        {"small.map", {{"1.97.14|", "<!DOCTYPE html><html><body>|"}},
         "small.map is not a map of Azgaar's Fantasy Map Generator (a .map file or its full JSON export)"},
        {"small-full.json", {{"\"pack\"", "\"pock\""}},
         "small-full.json is not a map of Azgaar's Fantasy Map Generator (a .map file or its full JSON export)"},
    };
    // Each case starts from a fresh copy of its fixture.
    for (const BadMap& bad : cases) {
        QByteArray bytes = Fixture(bad.fixture);
        for (const auto& [from, to] : bad.changes) {
            const qsizetype at = bytes.indexOf(from);
            // If a fixture no longer holds the text a case changes, the test stops here instead of
            // replacing at -1.
            ASSERT_GE(at, 0) << from.toStdString();
            bytes.replace(at, from.size(), to);
        }
        // The messages are compared as std::string so that a failure prints both texts.
        EXPECT_EQ(Refusal(bytes, QString::fromLatin1(bad.fixture)).toStdString(), bad.message.toStdString());
    }
}

TEST(MapReader, WhatIsNoMapOrIsCutShortIsRefused)
{
    // The map and JSON fixtures are loaded once and cut below into damaged inputs.
    const QByteArray map = Fixture("small.map");
    const QByteArray json = Fixture("small-full.json");
    const QString notAMap =
        QStringLiteral("f is not a map of Azgaar's Fantasy Map Generator (a .map file or its full JSON export)");
    // Whitespace alone counts as empty. The four bytes in the gzip case get their own advice, and
    // a cut inside the states' line is told apart from a cut in the SVG after it.
    const std::pair<QByteArray, QString> cases[] = {
        {"", "f is empty: not a map"},
        {" \r\n", "f is empty: not a map"},
        {"<!DOCTYPE html>\n<html><head><title>Maps</title></head></html>\n", notAMap},
        {"{\"name\": \"a random JSON file\", \"states\": [1, 2]}", notAMap},
        {"[1, 2, 3]", "f is not a map of Azgaar's Fantasy Map Generator (a .map file or its full JSON export)"},
        {"1.97|only a first line", notAMap},
        {QByteArray("\x1F\x8B\x08\x00", 4), "f is compressed (gzip): unpack it first, as in gzip -dc f > unpacked.map"},
        // Cut inside the states' line: that line is no whole JSON.
        {map.left(map.indexOf("\"name\":\"Clifland\"")),
         "f: line 21 is not whole JSON and no line holds the states: the file is damaged or cut short"},
        // Cut inside the SVG.
        {map.left(map.indexOf("<g id=\"viewbox\">")),
         "f: no line holds the states: not a map of Azgaar's Fantasy Map Generator, or cut short"},
        {json.left(json.size() / 2), "(cut JSON)"},
    };
    for (const auto& [bytes, message] : cases) {
        const QString refusal = Refusal(bytes, QStringLiteral("f"));
        // A cut JSON message holds parser details, so only its start and end are checked.
        if (message == u"(cut JSON)")
            EXPECT_TRUE(refusal.startsWith(u"f is not whole JSON (") && refusal.endsWith(u"the file is damaged or cut short"))
                << refusal.toStdString();
        else
            EXPECT_EQ(refusal.toStdString(), message.toStdString());
    }
}

} // namespace
