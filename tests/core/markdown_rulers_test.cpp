// Markdown's rulers: the rows of a world's reigns are the same bytes whether
// they were kept in memory to the end or moved out of it on the way, over a
// table of worlds with rulers of every kind and without.
#include "chronicle/request_builder.h"
#include "engine/world_timeline.h"
#include "formats/chronicle_writer.h"
#include "formats/format_writer.h"
#include "shipped_worlds.h"
#include "string_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

using engine::Catalogue;
using chronicle::ChronicleRequest;

struct World {
    const char* name;
    const char* catalogue;
    // Changes the catalogue's rulers (none: as the catalogue has them).
    std::function<void(Catalogue&)> rulers;
    int realms;
    int from;
    int to;
    int step;
    unsigned seed;
};

std::ostream& operator<<(std::ostream& out, const World& w)
{
    return out << w.name;
}

ChronicleRequest RequestOf(const World& world)
{
    chronicle::OptionValues options = test_support::OptionsOf(
        {world.catalogue, world.realms, world.from, world.to, world.step, world.seed});
    options.set(chronicle::Option::Format, QStringLiteral("markdown"));
    auto built = chronicle::BuildRequest(options);
    EXPECT_TRUE(std::holds_alternative<ChronicleRequest>(built));
    ChronicleRequest request = std::get<ChronicleRequest>(std::move(built));
    if (world.rulers) {
        auto changed = std::make_shared<Catalogue>(*request.catalogue);
        world.rulers(*changed);
        request.catalogue = std::move(changed);
    }
    return request;
}

// The markdown of a request, keeping at most `mostRowBytes` of rows in memory.
std::string Markdown(const ChronicleRequest& request, std::size_t mostRowBytes)
{
    test_support::StringSink sink;
    EXPECT_TRUE(chronicle::WriteChronicleWith(request, sink, [mostRowBytes](const chronicle::FormatContext& context) {
        return chronicle::MakeMarkdownWriter(context, mostRowBytes);
    }));
    return sink.bytes;
}

void OneYearReigns(Catalogue& c)
{
    c.rulers->reignMin = c.rulers->reignMax = 1;
}

const World kWorlds[] = {
    // Houses, realms that rise (171 of them) and fall, reigns ended by events.
    {"history", "history", nullptr, 12, -200, 200, 5, 3},
    {"history, many realms", "history", nullptr, 40, -150, 150, 25, 7},
    {"one realm", YEARSMITH_SOURCE_DIR "/tests/data/catalogues/rulers.toml", nullptr, 1, 0, 900, 3, 2},
    {"one-year reigns", "history", OneYearReigns, 6, 0, 120, 1, 4},
    {"one-year reigns, one realm", YEARSMITH_SOURCE_DIR "/tests/data/catalogues/rulers.toml", OneYearReigns, 1, 0,
     400, 0, 5},
    {"no houses", "history", [](Catalogue& c) { c.rulers->houses = -1; }, 5, 0, 150, 10, 6},
    {"no rulers", "history", [](Catalogue& c) { c.rulers.reset(); }, 5, 0, 150, 10, 1},
    {"the world catalogue", "world", nullptr, 4, -100, 100, 5, 1},
    {"one year", "history", nullptr, 3, 10, 10, 1, 8},
};

class MarkdownRulers : public testing::TestWithParam<World> {};

TEST_P(MarkdownRulers, AreTheSameKeptInMemoryOrMovedOut)
{
    ChronicleRequest request = RequestOf(GetParam());
    test_support::StringSink sink;
    ASSERT_TRUE(chronicle::WriteChronicle(request, sink));
    const std::string& kept = sink.bytes;
    EXPECT_EQ(kept.find("## Rulers") != std::string::npos, request.catalogue->rulers.has_value());
    const std::size_t rows = kept.size() - std::min(kept.size(), kept.find("\n## Rulers"));
    // Every row moved out at once, a few rows at a time, a third of them.
    for (const std::size_t bound : {std::size_t{0}, std::size_t{400}, rows / 3}) {
        SCOPED_TRACE(bound);
        EXPECT_EQ(Markdown(request, bound), kept);
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, MarkdownRulers, testing::ValuesIn(kWorlds));

// The engine crowns a ruler in every realm; a realm told no reign at all gets
// no heading, whether the others' rows were kept or moved out.
TEST(MarkdownRulers, ARealmWithNoReignHasNoHeadingKeptOrMovedOut)
{
    const ChronicleRequest request = RequestOf({"three realms", "history", nullptr, 3, 0, 10, 1, 1});
    const QStringList realms{QStringLiteral("Realm 1"), QStringLiteral("Realm 2"), QStringLiteral("Realm 3")};
    std::string written[2];
    for (const std::size_t bound : {std::size_t{0}, std::size_t{1} << 20}) {
        test_support::StringSink sink;
        chronicle::OutputBuffer output(sink);
        const chronicle::FormatContext context(request, output, realms);
        const std::unique_ptr<chronicle::FormatWriter> writer = chronicle::MakeMarkdownWriter(context, bound);
        writer->begin();
        for (int year = 0; year < 10; ++year) {
            for (const int realm : {2, 0}) {
                const QString name = QStringLiteral("Queen %1 of %2").arg(year).arg(realm);
                engine::Reign reign;
                reign.realm = realm;
                reign.from = year;
                reign.to = year + 1;
                reign.name = name;
                reign.house = u"Ashford";
                reign.ending = engine::ReignEnding::EndLine;
                reign.endText = u"Death of a queen.";
                writer->reignEnded(reign);
            }
        }
        writer->end();
        output.flush();
        written[bound == 0 ? 0 : 1] = sink.bytes;
    }
    EXPECT_EQ(written[0], written[1]);
    EXPECT_NE(written[1].find("## Rulers of Realm 1\n"), std::string::npos);
    EXPECT_EQ(written[1].find("## Rulers of Realm 2"), std::string::npos);
    EXPECT_LT(written[1].find("## Rulers of Realm 1\n"), written[1].find("## Rulers of Realm 3\n"));
    EXPECT_NE(written[1].find("| Queen 9 of 2 | Ashford | 00009 AC | 00010 AC | Death of a queen. |\n"),
              std::string::npos);
}

} // namespace
