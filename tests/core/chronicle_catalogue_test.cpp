// Catalogue files: the built-in catalogue printed and read back draws the
// same chronicles; weights share the draws as written; events between realms
// reach both chronicles; faulty files are refused with their place.
#include "string_sink.h"
#include "world_lines.h"
#include "engine/builtin_catalogue.h"
#include "chronicle/catalogue_printer.h"
#include "chronicle/catalogue_reader.h"
#include "chronicle/shipped_files.h"
#include "chronicle/chronicle_request.h"
#include "formats/chronicle_writer.h"
#include "engine/event_draw.h"
#include "engine/pin_schedule.h"
#include "reference_walk.h"
#include "engine/seeded_random.h"
#include "engine/world_timeline.h"
#include "engine/module1.h"
#include "platform/random_source.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace {

// Tests the catalogue reader, printer and selector against the event drawing and chronicle writing
// that use them. A catalogue is obtained in three ways: SelectCatalogue by shipped name or by file
// path (wrapped by Shipped), ReadCatalogueText on a string, or ReadCatalogue with a file name that
// prefixes every fault, which Refusal strips so that cases list only LINE:COLUMN: TEXT. Chronicles
// are written whole into a StringSink by Chronicle, or walked line by line with WorldTimeline, and
// compared as bytes or as Line records. A fault comes back as the QString alternative of a
// std::variant. kCatalogues ends in '/', so file names are appended to it directly.
const QString kCatalogues = QStringLiteral(YEARSMITH_TEST_DATA_DIR "/catalogues/");
// The shipped catalogues, beside the test data in the source tree.
const QString kShipped = QStringLiteral(YEARSMITH_TEST_DATA_DIR "/../../data/catalogues");

using test_support::StringSink;
using test_support::ReadCatalogueText;

// Resolves a name against the shipped folder through SelectCatalogue. On a fault it records the
// failure with ADD_FAILURE, which lets the test go on, and returns null, so a caller that
// dereferences the result must check it first, as the world-catalogue tests do.
std::shared_ptr<const engine::Catalogue> Shipped(const QString& name)
{
    auto selected = chronicle::SelectCatalogue(name, kShipped);
    // The variant holds either the catalogue or the message; get_if picks out the message without
    // throwing.
    if (const QString* fault = std::get_if<QString>(&selected)) {
        ADD_FAILURE() << fault->toStdString();
        return nullptr;
    }
    return std::get<std::shared_ptr<const engine::Catalogue>>(selected);
}

// The request is taken by value, so setting its catalogue here leaves the caller's request
// unchanged, and one request can be written with several catalogues in turn. The bytes go to an
// in-memory StringSink; a failed write is reported with EXPECT, and whatever was written is still
// returned for comparison.
std::string Chronicle(chronicle::ChronicleRequest request, std::shared_ptr<const engine::Catalogue> catalogue)
{
    request.catalogue = std::move(catalogue);
    StringSink sink;
    EXPECT_TRUE(chronicle::WriteChronicle(request, sink));
    return sink.bytes;
}

// A value of the sequence for each of its 2^24 possible values in turn.
class EveryValue final : public platform::RandomSource {
public:
    // The position in the sequence, set directly by the test. next never changes it, so every call
    // returns the same value until the test moves k.
    std::uint32_t k = 0;
    // k / 2^24: k = 0 gives 0.0, and k = 2^24 - 1 gives the largest value below 1. A float holds
    // 24 significant bits, so each of the 2^24 values is exact and distinct.
    float next() override { return static_cast<float>(k) * (1.0f / 16777216.0f); }
    // There is nothing to reset: the position is k itself.
    void restart() override {}
};

TEST(ChronicleCatalogue, ARollOfTwoToEightPicksTheSameTextAsAWeightedDrawOverSeven)
{
    // The natural disaster table rolls 2..8; as seven entries of weight 1 it
    // is drawn as 1..7. Every value of the sequence picks the same entry.
    EveryValue random;
    // Module1 takes its values from EveryValue, so both rolls of one iteration read the same k.
    engine::Module1 module(random);
    // Seven entries of equal weight, numbered 0 to 6 like the rows of the table.
    engine::WeightedDraw sevenOfOne;
    for (int entry = 0; entry < 7; ++entry)
        sevenOfOne.add(entry, 1);
    // Runs through all 2^24 values, so the equality is proved for the whole sequence rather than
    // sampled.
    for (random.k = 0; random.k < (1u << 24); ++random.k) {
        module.RollRange(8, 2);
        // A RollResult of 2..8 becomes a row of 0..6: a roll of 2 is row 0, and a roll of 8 is row
        // 6.
        const int table = module.RollResult - 2;
        // The same value read as 1..7, which choiceFor maps to one of the seven entries.
        module.RollRange(7, 1);
        // ASSERT stops at the first mismatch and names the k that caused it, instead of reporting
        // millions of failures.
        ASSERT_EQ(sevenOfOne.choiceFor(module.RollResult), table) << random.k;
    }
}

TEST(ChronicleCatalogue, ThePrintedBuiltInCatalogueIsTheShippedClassicAndReadsBackUnchanged)
{
    // The printer's output is compared byte for byte with classic.toml. Any change to the printed
    // layout or to the built-in catalogue must therefore be made in that file too.
    const std::string printed = chronicle::PrintCatalogue(engine::BuiltInCatalogue());
    QFile classic(kShipped + QStringLiteral("/classic.toml"));
    ASSERT_TRUE(classic.open(QIODevice::ReadOnly));
    EXPECT_EQ(classic.readAll().toStdString(), printed);

    // There are two texts: the printed built-in catalogue and the printed world catalogue. Reading
    // each back and printing it again must give the same text, so printing is stable after one
    // round.
    for (const std::string& text : {printed, chronicle::PrintCatalogue(*Shipped(QStringLiteral("world")))}) {
        const auto read = ReadCatalogueText(text);
        ASSERT_TRUE(read);
        EXPECT_EQ(chronicle::PrintCatalogue(*read), text);
    }
    // Beyond the text, the catalogue read back compares equal as a value to the built-in one.
    EXPECT_EQ(*ReadCatalogueText(printed), engine::BuiltInCatalogue());
}

TEST(ChronicleCatalogue, CategoryColoursArePrintedAsWrittenAndReadBackUnchanged)
{
    // A name ending in .toml is taken as a file path, so this reads the test file and not a
    // shipped catalogue.
    const auto selected = chronicle::SelectCatalogue(kCatalogues + QStringLiteral("coloured.toml"), kShipped);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const engine::Catalogue>>(selected));
    const engine::Catalogue& coloured = *std::get<std::shared_ptr<const engine::Catalogue>>(selected);
    ASSERT_EQ(coloured.categories.size(), 3u);
    // Colours keep the case they were written in: lower case here, upper case in the next
    // category.
    EXPECT_EQ(coloured.categories[0].colour, QStringLiteral("#0072b2"));
    EXPECT_EQ(coloured.categories[1].colour, QStringLiteral("#D55E00"));
    // A category with no colour key keeps an empty colour.
    EXPECT_TRUE(coloured.categories[2].colour.isEmpty());
    const std::string printed = chronicle::PrintCatalogue(coloured);
    // The colour is printed on the line straight after the weight, in its original spelling.
    EXPECT_NE(printed.find("weight = 3\ncolour = \"#D55E00\"\n"), std::string::npos);
    const auto read = ReadCatalogueText(printed);
    ASSERT_TRUE(read);
    // Read back, the catalogue equals the one from the file, and it prints to the same text again.
    EXPECT_EQ(*read, coloured);
    EXPECT_EQ(chronicle::PrintCatalogue(*read), printed);
}

// One chronicle request, to be written with each of the three catalogues.
struct RoundTripCase {
    std::int16_t from;
    std::int16_t to;
    // Held as int16, so 32767 is the largest step a case can use; a step of 0 and a one-year range
    // are among the cases too.
    std::int16_t increment;
    std::uint32_t seed;
    // How many realms to name, as Realm 0, Realm 1 and so on.
    int realms;
    chronicle::Format format;
};

TEST(ChronicleCatalogue, ThePrintedBuiltInCatalogueReadBackGivesTheSameBytes)
{
    const auto printed = ReadCatalogueText(chronicle::PrintCatalogue(engine::BuiltInCatalogue()));
    ASSERT_TRUE(printed);
    using chronicle::Format;
    // The cases cover each output format, one to five realms, the widest year range, a step of 0,
    // a range of a single year, and the largest increment and seed that their types hold.
    const RoundTripCase cases[] = {
        {-150, 120, 100, 1, 1, Format::Text},
        {-10000, 8241, 1, 2026, 1, Format::Text},     // the largest chronicle: every category, many times
        {-10000, 8241, 7, 4294967295u, 3, Format::Csv},
        {0, 30, 0, 5, 2, Format::Json},
        {500, 500, 100, 3, 1, Format::Markdown},
        {-10000, 8241, 32767, 11, 4, Format::Text},
        {-3000, 3000, 3, 77, 5, Format::Json},
    };
    for (const RoundTripCase& c : cases) {
        // Labels any failure with the case's range, step and seed.
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to) + " by " + std::to_string(c.increment) +
                     " seed " + std::to_string(c.seed));
        chronicle::ChronicleRequest request;
        // The realm names differ only in their number, which QString::arg fills in.
        for (int realm = 0; realm < c.realms; ++realm)
            request.realms.push_back(QStringLiteral("Realm %1").arg(realm));
        request.from = c.from;
        request.to = c.to;
        request.increment = c.increment;
        request.seed = c.seed;
        request.format = c.format;
        // Written with no catalogue set; these bytes are the reference that the other two writes
        // must match.
        const std::string builtIn = Chronicle(request, nullptr);
        // The printed built-in catalogue, read back from text.
        EXPECT_EQ(Chronicle(request, printed), builtIn);
        // The shipped classic file. Since the earlier test shows that this file equals the printed
        // text, all three writes must give identical bytes.
        EXPECT_EQ(Chronicle(request, Shipped(QStringLiteral("classic"))), builtIn);
    }
}

TEST(ChronicleCatalogue, EachEntryTakesItsShareOfTheDrawsByWeight)
{
    // Categories of weight 1 and 3; in the second, entries of weight 1, 2, 5
    // and a follow-up table of weights 9 and 1. Over 200,000 seeded draws a
    // share p of n draws has a standard deviation of sqrt(p(1-p)/n) < 0.0012:
    // each share must lie within 0.005 (four of those) of its weight's share.
    const auto catalogue = ReadCatalogueText(R"([[category]]
name = "rare"
[[category.entry]]
text = "a"

[[category]]
name = "common"
weight = 3
[[category.entry]]
text = "b"
[[category.entry]]
text = "c"
weight = 2
[[category.entry]]
text = "d"
weight = 5
follow = "then"

[[table]]
name = "then"
[[table.entry]]
text = "+x"
weight = 9
[[table.entry]]
text = "+y"
)");
    ASSERT_TRUE(catalogue);
    const QStringList realms{QStringLiteral("Alone")};
    const engine::EventDraw draw(*catalogue, realms, 0);
    // A fixed seed keeps the counts, and so the test's result, the same on every run.
    engine::SeededRandom random(2024, 0);
    engine::Module1 module(random);
    std::map<QString, int> seen;
    constexpr int kDraws = 200000;
    QString mirror;
    for (int i = 0; i < kDraws; ++i) {
        // EntryText is emptied before each draw because the counts use it as a key. A follow-up's
        // text lands right after its entry's text, so entry d with follow-up +x is counted as
        // "d+x".
        module.EntryText.resize(0);
        // mirror receives the draw's mirror text; none of these entries names {other}.
        draw.draw(module, module.EntryText, mirror);
        ++seen[module.EntryText];
    }
    // The shares follow the weights, with a missing weight counted as 1: categories 1 and 3 out of
    // 4, entries 1, 2 and 5 out of 8, follow-ups 9 and 1 out of 10. For d+x that is 3/4 × 5/8 ×
    // 9/10 = 0.421875, and the five shares add up to 1.
    const std::map<QString, double> expected = {
        {"a", 1.0 / 4},
        {"b", 3.0 / 4 * 1 / 8},
        {"c", 3.0 / 4 * 2 / 8},
        {"d+x", 3.0 / 4 * 5 / 8 * 9 / 10},
        {"d+y", 3.0 / 4 * 5 / 8 * 1 / 10},
    };
    // No other text may appear, such as d without a follow-up.
    EXPECT_EQ(seen.size(), expected.size());
    for (const auto& [text, share] : expected)
        EXPECT_NEAR(static_cast<double>(seen[text]) / kDraws, share, 0.005) << text.toStdString();
}

// One chronicle line, cut down to the fields that both walks give, so that the two walks can be
// compared with ==.
struct Line {
    int realm;
    int year;
    int category;
    // The realm on the other side of an event, or a negative value when the line involves no other
    // realm.
    int partner;
    QString text;
    // The defaulted equality compares all five fields.
    friend bool operator==(const Line&, const Line&) = default;
};

TEST(ChronicleCatalogue, AnEventBetweenRealmsPutsItsMirrorDirectlyAfterItAndChangesNoRealmsOwnWalk)
{
    chronicle::ChronicleRequest request;
    // Four realms, so that events between realms have several partners to choose from.
    request.realms = {QStringLiteral("Gondor"), QStringLiteral("Rohan"), QStringLiteral("Mordor"),
                      QStringLiteral("Dale")};
    request.from = -2000;
    request.to = 2000;
    request.increment = 20;
    request.seed = 99;
    // Shipped returns null if the catalogue cannot be selected, and the assertion below stops the
    // test before the timeline uses it.
    request.catalogue = Shipped(QStringLiteral("world"));
    ASSERT_TRUE(request.catalogue);

    std::vector<Line> world;
    // The whole world is walked in one timeline, and next returns null after the last line. Each
    // line's text is copied out as a QString.
    engine::WorldTimeline timeline(request);
    while (const engine::ChronicleLine* line = timeline.next())
        world.push_back({line->realm, line->year, line->category, line->partner, line->text.toString()});

    // Each realm's own lines (all but the mirrors it receives) are its walk alone.
    std::vector<std::vector<Line>> own(request.realms.size());
    int pairs = 0;
    for (std::size_t i = 0; i < world.size(); ++i) {
        const Line& line = world[i];
        // Every line that reaches this point is a realm's own line, because the mirrors are
        // skipped by the ++i below.
        own[static_cast<std::size_t>(line.realm)].push_back(line);
        // A negative partner marks a line that involves no other realm, so there is no mirror to
        // check.
        if (line.partner < 0)
            continue;
        ++pairs;
        // The mirror must exist: an event between realms may not be the last line.
        ASSERT_LT(i + 1, world.size());
        const Line& mirror = world[i + 1];
        // The mirror is written for the partner, points back at the realm that drew the event, and
        // keeps the event's year and category.
        EXPECT_EQ(mirror.realm, line.partner);
        EXPECT_EQ(mirror.partner, line.realm);
        EXPECT_EQ(mirror.year, line.year);
        EXPECT_EQ(mirror.category, line.category);
        EXPECT_NE(line.partner, line.realm);
        // Both lines name the other realm.
        EXPECT_TRUE(line.text.contains(request.realms[line.partner])) << line.text.toStdString();
        EXPECT_TRUE(mirror.text.contains(request.realms[line.realm])) << mirror.text.toStdString();
        // The mirror has a partner of its own. Without this skip, the loop would take the mirror
        // for a new event and check the line after it as that event's mirror.
        ++i;  // the mirror is no realm's own line
    }
    // More than 100 pairs, so the checks above have run often enough to mean something.
    EXPECT_GT(pairs, 100);
    // One pin schedule, built from the same request, is shared by every reference walk.
    const engine::PinSchedule pins(request);
    for (int realm = 0; realm < static_cast<int>(request.realms.size()); ++realm) {
        // Walks one realm by itself. Its lines must equal that realm's own lines in the world,
        // which shows that the mirrors put into its chronicle by other realms did not change its
        // own draws.
        test_support::ReferenceWalk walker(realm, request, pins);
        std::vector<Line> alone;
        while (walker.advance()) {
            const engine::ChronicleLine& line = walker.line();
            alone.push_back({line.realm, line.year, line.category, line.partner, line.text.toString()});
        }
        // The realm index labels a failure.
        EXPECT_EQ(own[static_cast<std::size_t>(realm)], alone) << realm;
    }
}

TEST(ChronicleCatalogue, ARealmAloneNeverDrawsAnEventBetweenRealms)
{
    const auto world = Shipped(QStringLiteral("world"));
    ASSERT_TRUE(world);
    chronicle::ChronicleRequest request;
    request.realms = {QStringLiteral("Alone")};
    request.from = -10000;
    request.to = 8241;
    // The range -10000..8241 holds 18242 years; with a step of 1, the line count checked below is
    // of that order.
    request.increment = 1;
    request.seed = 5;
    request.catalogue = world;
    request.format = chronicle::Format::Csv;
    const std::string csv = Chronicle(request, world);
    // No {other} placeholder is left in the output.
    EXPECT_EQ(csv.find("{other}"), std::string::npos);
    // Every line after the header ends with an empty partner.
    std::size_t lines = 0;
    // The first find skips the header line. Each later CR LF ends one record, and the character
    // before it must be the comma that opens an empty last field, the partner.
    for (std::size_t end = csv.find("\r\n", csv.find("\r\n") + 2); end != std::string::npos; end = csv.find("\r\n", end + 2)) {
        ASSERT_EQ(csv[end - 1], ',');
        ++lines;
    }
    EXPECT_GT(lines, 18000u);

    // A catalogue of nothing but events between realms cannot make it.
    const auto between = ReadCatalogueText("[[category]]\nname = \"war\"\n[[category.entry]]\ntext = \"War on {other}.\"\n"
                              "mirror = \"War from {other}.\"\n");
    ASSERT_TRUE(between);
    EXPECT_TRUE(engine::CatalogueFitsWorld(*between, 1));
    EXPECT_FALSE(engine::CatalogueFitsWorld(*between, 2));
    EXPECT_FALSE(engine::CatalogueFitsWorld(*world, 1));
}

// One file in the test catalogues folder, with the message expected after its path and a colon.
struct Refusal {
    const char* file;
    const char* message;  // after "FILE:"
};

TEST(ChronicleCatalogue, FaultyFilesAreRefusedWithTheirPlace)
{
    // Each message starts with the line and column of the fault, both counted from 1.
    const Refusal cases[] = {
        {"syntax_error.toml", "2:15: Error while parsing string: unescaped control characters other than TAB "
                              "(U+0009) are explicitly prohibited"},
        {"invalid_utf8.toml", "5:14: the byte 0xE9 is not UTF-8 (the file must be UTF-8)"},
        // toml++ 3.3.0 asserts on this in its debug build; its release build refuses it.
        {"control_in_table_header.toml", "7:2: Error while parsing key: expected bare key starting character or "
                                         "string delimiter, saw '\\u001F'"},
        {"non_ascii_bare_key.toml",
         "1:1: Error while parsing root table: expected keys, tables, whitespace or comments, saw '\u013c'"},
        {"unknown_key.toml",
         "6:1: unknown key \"wieght\" in a [[category.entry]] (it has text, weight, mirror, follow, lasts, ends, "
         "after, founds, rising and ends_reign)"},
        {"unknown_top_level_key.toml",
         "1:1: unknown key \"title\" (a catalogue has [[category]], [[table]] and [rulers])"},
        {"mirror_in_follow_up.toml", "13:10: a mirror text goes with a text that names {other}"},
        {"no_categories.toml", "1:1: the catalogue has no [[category]]"},
        {"category_not_an_array.toml", "1:1: \"category\" must be an array of tables, written [[category]]"},
        {"no_name.toml", "1:1: a category needs a name"},
        {"empty_name.toml", "2:8: a name must not be empty"},
        {"no_text.toml", "4:1: an entry needs a text"},
        {"text_not_a_string.toml", "5:8: \"text\" must be a string"},
        {"two_line_text.toml", "5:8: \"text\" must be one line without control characters: "
                               "\"Trade Treaty Signed.\\nTrade Treaty Broken.\""},
        {"empty_category.toml", "1:1: the category \"treaty\" has no entries"},
        {"empty_follow_up_table.toml", "8:1: the table \"cause\" has no entries"},
        {"reserved_category_name.toml", "2:8: the category name \"pinned\" is taken: beginning, current, "
                                        "pinned, rising, crowning and reign end name the chronicle's own lines"},
        {"category_named_twice.toml", "8:8: the category \"treaty\" is named twice"},
        {"zero_weight.toml", "6:10: \"weight\" must be a whole number from 1 to 32767"},
        {"fractional_weight.toml", "3:10: \"weight\" must be a whole number from 1 to 32767"},
        {"weight_as_text.toml", "6:10: \"weight\" must be a whole number from 1 to 32767"},
        {"entry_weights_above_limit.toml", "12:1: the weights of the category \"treaty\" add up to more than 32767"},
        {"category_weights_above_limit.toml", "8:1: the weights of the categories add up to more than 32767"},
        {"follow_missing_table.toml",
         "6:10: \"follow\" names the table \"cause of death\", which the catalogue does not have"},
        {"follow_cycle.toml", "23:10: the follow-ups of the table \"cause\" come back to it: cause -> wound -> cause"},
        {"follow_to_itself.toml", "13:10: the follow-ups of the table \"cause\" come back to it: cause -> cause"},
        {"unknown_placeholder.toml", "5:8: unknown placeholder \"{neighbour}\" (the placeholders are {realm}, "
                                     "{other}, {new}, {ruler} and {house}; {{ and }} write braces)"},
        {"unmatched_brace.toml", "5:8: a \"{\" that opens no placeholder (write {{ for a brace)"},
        {"lone_closing_brace.toml", "5:8: a \"}\" that closes no placeholder (write }} for a brace)"},
        {"other_without_mirror.toml", "5:8: the text names {other}, so the entry needs a mirror text"},
        {"mirror_without_other.toml", "6:10: a mirror text goes with a text that names {other}"},
        {"mirror_not_naming_other.toml",
         "6:10: the mirror text must name {other}, so that both lines name each other"},
        {"other_in_follow_up.toml",
         "12:8: {other} belongs in the entries of a category or of a table named by \"ends\", not in a "
         "follow-up table"},
        {"short_colour.toml", "3:10: \"colour\" must be a colour written \"#RRGGBB\", as in \"#0072B2\""},
        {"named_colour.toml", "3:10: \"colour\" must be a colour written \"#RRGGBB\", as in \"#0072B2\""},
        {"colour_as_number.toml", "3:10: \"colour\" must be a string"},
        {"colour_on_table.toml", "3:1: unknown key \"colour\" in a [[table]] (it has name and [[table.entry]])"},
    };
    // Each file is selected by its full path, and the whole message must match: the path, a colon,
    // then the case's message. Any rewording in the reader has to be made here too.
    for (const Refusal& c : cases) {
        const QString path = kCatalogues + QString::fromUtf8(c.file);
        const auto selected = chronicle::SelectCatalogue(path, kShipped);
        // The file name labels a case that was read instead of refused.
        ASSERT_TRUE(std::holds_alternative<QString>(selected)) << c.file;
        EXPECT_EQ(std::get<QString>(selected).toStdString(), path.toStdString() + ":" + c.message);
    }
}

// The message for a catalogue text, after "test.toml:"; empty when the text
// is read.
std::string Refusal(const std::string& text)
{
    // The file name given here is put in front of each fault message; the next line strips it
    // again, so the cases hold only LINE:COLUMN: TEXT.
    const std::variant<engine::Catalogue, QString> read = chronicle::ReadCatalogue(text, QStringLiteral("test.toml"));
    if (const QString* fault = std::get_if<QString>(&read))
        return fault->toStdString().substr(std::string("test.toml:").size());
    return {};
}

// Joins times copies of part; a count of zero or less gives an empty string.
std::string Repeated(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

const std::string kOneEntry = "[[category]]\nname = \"treaty\"\n[[category.entry]]\ntext = \"Signed.\"\n";

TEST(ChronicleCatalogue, BytesThatAreNotUtf8AreFoundWhereTheyStand)
{
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        // A lone byte in a string, after a comment line, at the start of a line.
        {"[[category]]\nname = \"tre\xE9ty\"\n", "2:12: the byte 0xE9"},
        {kOneEntry + "# a comment\n\xFF\n", "6:1: the byte 0xFF"},
        {"[[category]] #\n\x80name = \"treaty\"\n", "2:1: the byte 0x80"},
        // Columns count characters, not bytes.
        {"# \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \xC3\n", "1:7: the byte 0xC3"},
        // A character cut short, at the end and before an ASCII byte.
        {"# a\xE2\x82", "1:4: the byte 0xE2"},
        {"# \xF0\x9F\x98x\n", "1:3: the byte 0xF0"},
        // Too many bytes for the character, a surrogate, beyond U+10FFFF.
        {"# \xC0\xAF\n", "1:3: the byte 0xC0"},
        {"# \xE0\x80\xAF\n", "1:3: the byte 0xE0"},
        {"# \xED\xA0\x80\n", "1:3: the byte 0xED"},
        {"# \xF4\x90\x80\x80\n", "1:3: the byte 0xF4"},
        // A byte-order mark is no column; lines end at LF (a CR is a character).
        {"\xEF\xBB\xBF# \xFE\n", "1:3: the byte 0xFE"},
        {"#\r\n#\r\xFE\n", "2:3: the byte 0xFE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Every expected message gets the same tail. In the column case, '#' and a space take
        // columns 1 and 2, and three characters of two, three and four bytes take columns 3 to 5.
        // A space takes column 6, so the lone 0xC3, the 13th byte, is reported at column 7. A
        // leading byte-order mark is not counted, so '#' is still column 1. In "#\r\xFE" the CR is
        // column 2 and 0xFE is column 3.
        EXPECT_EQ(Refusal(c.text), c.message + std::string(" is not UTF-8 (the file must be UTF-8)"));
    }
    // Characters of one, two, three and four bytes, the first and last of each.
    EXPECT_TRUE(ReadCatalogueText(kOneEntry + "# ~ \xC2\x80 \xDF\xBF \xE0\xA0\x80 \xEF\xBF\xBF \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF\n"));
}

TEST(ChronicleCatalogue, TablesNestedTooDeepAreRefusedBeforeParsing)
{
    // The limit is 100 levels. Text over the limit is refused before it reaches the parser, at the
    // column where the excess begins.
    const std::string tooDeep = "tables and arrays nest more than 100 levels deep here";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        // Deep enough to overflow the parser's stack.
        {"[x" + Repeated(".a", 40000) + "]\n", "1:101: " + tooDeep},
        {"x" + Repeated(".a", 50000) + " = 1\n", "1:200: " + tooDeep},
        {"x" + Repeated(" . \"a\"", 50000) + " = 1\n", "1:597: " + tooDeep},
        // Just over the limit, in every way of nesting.
        {"[[x" + Repeated(".a", 50) + "]]\n", "1:102: " + tooDeep},
        {"[x]\n" + Repeated("a.", 99) + "b = 1\n", "2:196: " + tooDeep},
        {"x = " + Repeated("[", 101) + "\n", "1:105: " + tooDeep},
        {"x = " + Repeated("{a = ", 101) + "\n", "1:501: " + tooDeep},
        {"x = [\n# [\n" + Repeated("[", 98) + "{a.b = 1}", "3:100: " + tooDeep},
    };
    // The column is where the limit is crossed. In "x = " followed by 101 brackets, the 101st
    // bracket stands at column 4 + 101 = 105.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Refusal(c.text), c.message);
    }

    // At the limit the file is parsed, and refused for what it holds.
    const std::string unknown = "1:1: unknown key \"x\" (a catalogue has [[category]], [[table]] and [rulers])";
    // With 49 ".a" parts the header passes, while 50 parts were refused at column 101, the 50th
    // dot (2 + 2 × 49 + 1). The key x starts at column 2, after "[", so "1:1" becomes "1:2".
    EXPECT_EQ(Refusal("[x" + Repeated(".a", 49) + "]\n"), "1:2" + unknown.substr(3));
    // 100 brackets, one fewer than the 101 refused above, are parsed.
    EXPECT_EQ(Refusal("x = " + Repeated("[", 100) + Repeated("]", 100) + "\n"), unknown);
    // What strings and comments hold nests nothing, nor do the dots of
    // numbers and of quoted keys, nor tables and keys side by side.
    const std::string brackets = Repeated("[{{.", 2000);  // "{{" is a brace in an event text
    EXPECT_EQ(Refusal(kOneEntry + "weight = 1 # " + brackets + "\n[[category.entry]]\ntext = \"" + brackets +
                      "\"\nmirror = '''" + brackets + "'''\n"),
              "8:10: a mirror text goes with a text that names {other}");
    // A multi-line string that opens with an escaped quote and closes with two extra quotes, so
    // the table name is three quotes, the brackets and two quotes. The message cuts the name to 80
    // characters, three quotes and 77 bracket characters, then adds "...".
    EXPECT_EQ(Refusal(kOneEntry + "follow = \"\"\"\\\"\"\"" + brackets + "\"\"\"\"\"\n"),
              "5:10: \"follow\" names the table \"\"\"\"" + brackets.substr(0, 77) +
                  "...\", which the catalogue does not have");
    // Multi-line literal strings that span a line and close with extra quotes, and a basic string
    // ending in an escaped quote: none of their brackets count, and only the key x is refused.
    EXPECT_EQ(Refusal("x = ['''" + brackets + "\n" + brackets + "''''', \"" + brackets + "\\\"\"]\n"), unknown);
    // The dots of floats and of a date-time, and 1000 sibling [[y.b]] headers, add no depth; the
    // refusal is for x, the first unknown key.
    EXPECT_EQ(Refusal("x = [" + Repeated("1.5, 1979-05-27T07:32:00.25, ", 1000) + "]\n" +
                      Repeated("[[y.b]]\n", 1000)),
              unknown);
    // Each element nests a few levels through dotted keys and arrays; 1000 elements side by side
    // stay at that depth.
    EXPECT_EQ(Refusal("x = [" + Repeated("{a.b.c = 1, d.e = [[1], [{f.g = 2}]]}, ", 1000) + "]\n"), unknown);
    // A quoted key is one key however many dots it holds, and the message repeats it in full.
    EXPECT_EQ(Refusal("\"" + Repeated("a.", 1000) + "\" = 1\n"),
              "1:1: unknown key \"" + Repeated("a.", 1000) + "\" (a catalogue has [[category]], [[table]] and [rulers])");
}

TEST(ChronicleCatalogue, NamesAndTextsAreOneLineAndNamesAreShort)
{
    const auto entry = [](const std::string& category, const std::string& text) {
        return "[[category]]\nname = \"" + category + "\"\n[[category.entry]]\ntext = \"" + text + "\"\n";
    };
    const std::string oneLine = "must be one line without control characters";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {entry("war", "Sacked.\\u2028Burnt."), "4:8: \"text\" " + oneLine + ": \"Sacked.\\u2028Burnt.\""},
        {entry("war", "Sacked.\\u2029"), "4:8: \"text\" " + oneLine + ": \"Sacked.\\u2029\""},
        {entry("war", "Sacked.\\u0085"), "4:8: \"text\" " + oneLine + ": \"Sacked.\\u0085\""},
        {entry("war", "\\u001B[2J\\u0007"), "4:8: \"text\" " + oneLine + ": \"\\u001B[2J\\u0007\""},
        {entry("war", "a\\fb\\u000Bc\\td"), "4:8: \"text\" " + oneLine + ": \"a\\u000Cb\\u000Bc\\td\""},
        {entry("war", "{other}") + "mirror = \"{other}\\r\"\n", "5:10: \"mirror\" " + oneLine + ": \"{other}\\r\""},
        {entry("w\\nar", "a"), "2:8: the category name \"w\\nar\" " + oneLine},
        {entry("w\\u0000ar", "a"), "2:8: the category name \"w\\u0000ar\" " + oneLine},
        {entry("war", "a") + "[[table]]\nname = \"x\\u2028\"\n", "6:8: the table name \"x\\u2028\" " + oneLine},
        {entry("w\\u202Ear", "a"),
         "2:8: the category name \"w\\u202Ear\" must not hold characters that turn the direction of the text"},
        {entry(std::string(257, 'w'), "a"),
         "2:8: the category name \"" + std::string(80, 'w') + "...\" must be at most 256 bytes long in UTF-8, not 257"},
        {entry("war", "a") + "follow = \"\\u001B[2J\"\n",
         "5:10: \"follow\" names the table \"\\u001B[2J\", which the catalogue does not have"},
    };
    // The refusals cover line and paragraph separators, next line, escape and bell, form feed and
    // vertical tab, a CR in a mirror, and NUL or a direction-turning character in a name. Each
    // message writes the character back as an escape, and a follow name made of control characters
    // is escaped the same way. A name of 257 bytes is refused and shown cut to 80 characters,
    // followed by "...".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Refusal(c.text), c.message);
    }
    // A name of 256 bytes is read.
    EXPECT_TRUE(ReadCatalogueText(entry(std::string(254, 'w') + "\\u00e9", "a")));
}

TEST(ChronicleCatalogue, PercentSignsInNamesAreWrittenAsGiven)
{
    const auto read = chronicle::ReadCatalogue("[[category]]\nname = \"%3 %1\"\n[[category.entry]]\ntext = \"a\"\n"
                                               "weight = 32767\n[[category.entry]]\ntext = \"b\"\n",
                                               QStringLiteral("50%2 off %1.toml"));
    ASSERT_TRUE(std::holds_alternative<QString>(read));
    // The percent signs in the file name and in the category name come out unchanged; none of them
    // was taken as an argument marker.
    EXPECT_EQ(std::get<QString>(read),
              QStringLiteral("50%2 off %1.toml:6:1: the weights of the category \"%3 %1\" add up to more than 32767"));
}

TEST(ChronicleCatalogue, NonAsciiWhereTheParserLooksForWhitespaceIsReadAsText)
{
    // toml++ 3.3.0 checks these characters for non-ASCII whitespace through a
    // faulty table; the characters are taken as what they are.
    const auto read = chronicle::SelectCatalogue(kCatalogues + "non_ascii_after_line_ending_backslash.toml", kShipped);
    // The file is read, so the characters after a line-ending backslash did not stop the parser.
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const engine::Catalogue>>(read));
    const auto& catalogue = *std::get<std::shared_ptr<const engine::Catalogue>>(read);
    // source gives the entry's text as written, with each non-ASCII character kept.
    EXPECT_EQ(catalogue.categories.at(0).entries.at(0).text.source(),
              QStringLiteral("\u00a7 Th\u00e9oden \u0416 \u3042 \ufe70."));
}

TEST(ChronicleCatalogue, ANameIsAShippedCatalogueAndAPathIsAFile)
{
    // The shipped folder offers three names, listed in this order.
    EXPECT_EQ(chronicle::ShippedNames(kShipped), (QStringList{"classic", "history", "world"}));
    // The string has no '/' and no .toml ending, so it is taken as a shipped name; the message
    // lists the shipped names.
    const auto unknown = chronicle::SelectCatalogue(QStringLiteral("wrold"), kShipped);
    ASSERT_TRUE(std::holds_alternative<QString>(unknown));
    EXPECT_EQ(std::get<QString>(unknown),
              QStringLiteral("unknown catalogue \"wrold\": the shipped catalogues are classic, history, world; "
                             "give a file path (with a '/' or ending in .toml) for another"));
    // "classic.toml" ends in .toml: a file in the working folder, not the shipped one.
    const auto path = chronicle::SelectCatalogue(QStringLiteral("no/such/classic.toml"), kShipped);
    ASSERT_TRUE(std::holds_alternative<QString>(path));
    EXPECT_EQ(std::get<QString>(path),
              QStringLiteral("cannot read the catalogue no/such/classic.toml: No such file or directory"));
    // kCatalogues ends with '/', so it is taken as a path, and a folder is refused by name.
    const auto folder = chronicle::SelectCatalogue(kCatalogues, kShipped);
    ASSERT_TRUE(std::holds_alternative<QString>(folder));
    EXPECT_EQ(std::get<QString>(folder), QStringLiteral("cannot read the catalogue %1: it is a folder").arg(kCatalogues));
}

TEST(ChronicleCatalogue, PlaceholdersAreFilledOnceAndBracesAreWrittenDoubled)
{
    const auto catalogue = ReadCatalogueText(R"([[category]]
name = "odd names"
[[category.entry]]
text = "{{{realm}}} meets {other}: {{other}}"
mirror = "{other} meets {realm}"
)");
    ASSERT_TRUE(catalogue);
    // A realm whose name looks like a placeholder keeps it as written.
    const QStringList realms{QStringLiteral("{other}"), QStringLiteral("B{realm}")};
    const engine::EventDraw draw(*catalogue, realms, 0);
    engine::SeededRandom random(1, 0);
    engine::Module1 module(random);
    QString text;
    QString mirror;
    // Tracing the text: {{ gives {, {realm} gives the drawing realm's name {other}, and }} gives
    // }, which makes {{other}}. Then {other} gives the partner's name B{realm}, and the final
    // {{other}} gives {other}. Names put into the text are not scanned again.
    const engine::DrawnEvent drawn = draw.draw(module, text, mirror);
    // With two realms, the partner of realm 0 can only be realm 1.
    EXPECT_EQ(drawn.partner, 1);
    EXPECT_EQ(text, QStringLiteral("{{other}} meets B{realm}: {other}"));
    // In the mirror the roles swap: {other} is the realm that drew the event, and {realm} is the
    // partner.
    EXPECT_EQ(mirror, QStringLiteral("{other} meets B{realm}"));
}

// A [rulers] section used wrongly: (the catalogue's text, the expected
// "LINE:COLUMN: TEXT"). The section comes first, so that its lines count
// from 1; the entry and the tables follow it.
TEST(ChronicleCatalogue, ARulersSectionUsedWronglyIsRefusedWithItsPlace)
{
    const std::string names = "names = \"names\"\n";
    const std::string reign = "reign = [2, 40]\n";
    const std::string crowned = "crowned = \"crowned\"\n";
    const std::string ends = "ends = \"ended\"\n";
    const std::string section = "[rulers]\n" + names + reign + crowned + ends;  // lines 1 to 5
    // Four tables of four lines each, sixteen lines in all: names, crowned, ended and houses, the
    // tables the section refers to.
    const std::string tables = "[[table]]\nname = \"names\"\n[[table.entry]]\ntext = \"Aldric\"\n"
                               "[[table]]\nname = \"crowned\"\n[[table.entry]]\ntext = \"{ruler} Crowned.\"\n"
                               "[[table]]\nname = \"ended\"\n[[table.entry]]\ntext = \"{ruler} Died.\"\n"
                               "[[table]]\nname = \"houses\"\n[[table.entry]]\ntext = \"Stark\"\n";
    const std::string reignFault = "\"reign\" must be two whole numbers [MIN, MAX] with 1 <= MIN <= MAX <= 18242";
    const std::string drawnWhole = "the names of the table \"names\" are drawn whole: its entries may hold no "
                                   "placeholders and no follow-ups";
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"[rulers]\n" + reign + crowned + ends + kOneEntry + tables,
         "1:1: [rulers] needs \"names\", the table of given names"},
        {"[rulers]\n" + names + crowned + ends + kOneEntry + tables,
         "1:1: [rulers] needs \"reign\", the length of a reign in years, [MIN, MAX]"},
        {"[rulers]\n" + names + reign + ends + kOneEntry + tables,
         "1:1: [rulers] needs \"crowned\", the table of the crowning line"},
        {"[rulers]\n" + names + reign + crowned + kOneEntry + tables,
         "1:1: [rulers] needs \"ends\", the table of the line that ends a reign"},
        {"[rulers]\n" + names + "reign = [0, 3]\n" + crowned + ends + kOneEntry + tables, "3:9: " + reignFault},
        {"[rulers]\n" + names + "reign = [4, 3]\n" + crowned + ends + kOneEntry + tables, "3:9: " + reignFault},
        {"[rulers]\n" + names + "reign = [1, 18243]\n" + crowned + ends + kOneEntry + tables, "3:9: " + reignFault},
        {"[rulers]\n" + names + "reign = [1.5, 3]\n" + crowned + ends + kOneEntry + tables, "3:9: " + reignFault},
        {"[rulers]\n" + names + "reign = 3\n" + crowned + ends + kOneEntry + tables, "3:9: " + reignFault},
        {"[rulers]\n" + names + "reign = [1, 2, 3]\n" + crowned + ends + kOneEntry + tables, "3:9: " + reignFault},
        {"[rulers]\nnames = \"nowhere\"\n" + reign + crowned + ends + kOneEntry + tables,
         "2:9: \"names\" names the table \"nowhere\", which the catalogue does not have"},
        {"[rulers]\n" + names + reign + "crowned = \"nowhere\"\n" + ends + kOneEntry + tables,
         "4:11: \"crowned\" names the table \"nowhere\", which the catalogue does not have"},
        {"[rulers]\n" + names + reign + crowned + "ends = \"nowhere\"\n" + kOneEntry + tables,
         "5:8: \"ends\" names the table \"nowhere\", which the catalogue does not have"},
        {section + "houses = \"nowhere\"\n" + kOneEntry + tables,
         "6:10: \"houses\" names the table \"nowhere\", which the catalogue does not have"},
        {section + "epithets = \"nowhere\"\n" + kOneEntry + tables,
         "6:12: \"epithets\" names the table \"nowhere\", which the catalogue does not have"},
        {section + "houses = \"houses\"\nnew_house = 101\n" + kOneEntry + tables,
         "7:13: \"new_house\" must be a whole number from 0 to 100, a chance in percent"},
        {section + "houses = \"houses\"\nnew_house = -1\n" + kOneEntry + tables,
         "7:13: \"new_house\" must be a whole number from 0 to 100, a chance in percent"},
        {section + "new_house = 15\n" + kOneEntry + tables,
         "6:13: \"new_house\" goes with \"houses\", the table of house names"},
        {section + "crown = \"crowned\"\n" + kOneEntry + tables,
         "6:1: unknown key \"crown\" in [rulers] (it has title, names, reign, crowned, ends, houses, new_house and "
         "epithets)"},
        {"rulers = 3\n" + kOneEntry + tables, "1:10: \"rulers\" must be a table: [rulers]"},
        // {ruler}, {house} and ends_reign need the section.
        {"[[category]]\nname = \"court\"\n[[category.entry]]\ntext = \"{ruler} Feasts.\"\n",
         "4:8: {ruler} and {house} need a [rulers] section, the line of rulers they name"},
        {kOneEntry + "ends_reign = true\n",
         "5:14: \"ends_reign\" needs a [rulers] section, the line of rulers whose reign it ends"},
        {kOneEntry + "ends_reign = \"yes\"\n", "5:14: \"ends_reign\" must be true or false"},
        // {house} is the crowning line's.
        {section + "[[category]]\nname = \"court\"\n[[category.entry]]\ntext = \"House {house} Feasts.\"\n" + tables,
         "9:8: {house} belongs in the entries of the crowning table \"crowned\""},
        {section + kOneEntry + tables + "[[table.entry]]\ntext = \"{house}\"\n",
         "27:8: {house} belongs in the entries of the crowning table \"crowned\""},
        // Names, houses and epithets are drawn whole.
        {section + kOneEntry + "[[table]]\nname = \"names\"\n[[table.entry]]\ntext = \"{realm}ic\"\n" +
             tables.substr(tables.find("[[table]]\nname = \"crowned\"")),
         "2:9: " + drawnWhole},
        {section + kOneEntry + "[[table]]\nname = \"names\"\n[[table.entry]]\ntext = \"Aldric\"\n"
             "follow = \"ended\"\n" + tables.substr(tables.find("[[table]]\nname = \"crowned\"")),
         "2:9: " + drawnWhole},
        {section + "houses = \"ended\"\n" + kOneEntry + tables,
         "6:10: the names of the table \"ended\" are drawn whole: its entries may hold no placeholders and no "
         "follow-ups"},
        {section + "epithets = \"crowned\"\n" + kOneEntry + tables,
         "6:12: the names of the table \"crowned\" are drawn whole: its entries may hold no placeholders and no "
         "follow-ups"},
        // The crowning and end lines are the realm's own.
        {"[rulers]\n" + names + reign + crowned + "ends = \"houses\"\n" + kOneEntry + tables +
             "[[table.entry]]\ntext = \"Arnor\"\nfounds = \"names\"\nrising = \"Risen.\"\n",
         "5:8: the lines of the table \"houses\" are the realm's own: its entries may not name {other} nor have "
         "result, founds, rising or ends_reign"},
        {"[rulers]\n" + names + reign + crowned + "ends = \"houses\"\n" + kOneEntry + tables +
             "[[table.entry]]\ntext = \"Arnor\"\nends_reign = true\n",
         "5:8: the lines of the table \"houses\" are the realm's own: its entries may not name {other} nor have "
         "result, founds, rising or ends_reign"},
        // ends_reign stands on a category's entry or an end line of a lasting event.
        {section + kOneEntry + "follow = \"plot\"\n[[table]]\nname = \"plot\"\n[[table.entry]]\n"
             "text = \"by Poison.\"\nends_reign = true\n" + tables,
         "15:14: \"ends_reign\" belongs on an entry of a category or of a table named by a lasting event's \"ends\""},
        {section + kOneEntry + "founds = \"names\"\nrising = \"Risen under {ruler}.\"\n" + tables,
         "11:10: the realm that rises has no ruler yet at its first line: \"rising\" may not name {ruler} or "
         "{house}"},
    };
    // The whole catalogue text labels a failing case. In the drawn-whole cases, tables.substr
    // drops the valid names table, so only the faulty one carries that name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Refusal(c.text), c.message);
    }
}

// The category a draw reports is the one its text comes from, and every
// category of the built-in catalogue is drawn.
TEST(ChronicleCatalogue, TheBuiltInCatalogueNamesTheCategoryOfItsText)
{
    const engine::Catalogue& catalogue = engine::BuiltInCatalogue();
    const QStringList realms{QStringLiteral("Realm")};
    const engine::EventDraw draw(catalogue, realms, 0);
    engine::SeededRandom random(77, 0);
    engine::Module1 module(random);
    QString mirror;
    // One counter per category, indexed by the category of each draw.
    std::vector<int> seen(catalogue.categories.size());
    for (int i = 0; i < 5000; ++i) {
        // Cleared each time, so the text holds only this draw.
        module.EntryText.clear();
        const engine::DrawnEvent drawn = draw.draw(module, module.EntryText, mirror);
        // There is only one realm, so no draw has a partner.
        ASSERT_EQ(drawn.partner, -1);
        const engine::EntryTable& category = catalogue.categories[static_cast<std::size_t>(drawn.category)];
        // startsWith rather than equality, since a follow-up's text may be appended after the
        // entry's text.
        const bool fromCategory = std::any_of(category.entries.begin(), category.entries.end(),
            [&](const engine::CatalogueEntry& entry) { return module.EntryText.startsWith(entry.text.source()); });
        ASSERT_TRUE(fromCategory) << module.EntryText.toStdString();
        ++seen[static_cast<std::size_t>(drawn.category)];
    }
    // 5000 draws must reach each category at least once.
    for (std::size_t c = 0; c < seen.size(); ++c)
        EXPECT_GT(seen[c], 0) << c;
}

// The text and csv writers take the lines' texts in UTF-8, made from pieces
// encoded once (and, for a plain text with a table of plain follow-ups,
// joined once); every other output takes them as QStrings. Both forms tell
// the same lines, whatever the catalogue: placeholders, doubled braces,
// follow-ups of follow-ups, texts and names beyond ASCII, rulers and houses,
// realms that rise, pins.
TEST(ChronicleCatalogue, TheLinesInUtf8AreTheLinesAsQStrings)
{
    const auto handmade = ReadCatalogueText(R"([[category]]
name = "plain"
[[category.entry]]
text = "Plague "
follow = "toll"
[[category.entry]]
text = "Feud with {other} "
mirror = "Feud of {other} "
follow = "toll"
[[category.entry]]
text = "Ship of {realm} lost "
follow = "toll"
[[category.entry]]
text = "Trial "
follow = "verdict"
[[category.entry]]
text = "Fête à {{la}} cour."
[[table]]
name = "toll"
[[table.entry]]
text = "in the north, "
follow = "who"
[[table.entry]]
text = "in the south, "
follow = "who"
[[table]]
name = "who"
[[table.entry]]
text = "the Young."
[[table.entry]]
text = "the Ölder."
[[table]]
name = "verdict"
[[table.entry]]
text = "ends {{well}}."
[[table.entry]]
text = "ends for {realm}."
)");
    ASSERT_TRUE(handmade);
    QFile rulersFile(kCatalogues + QStringLiteral("rulers.toml"));
    ASSERT_TRUE(rulersFile.open(QIODevice::ReadOnly));
    const auto rulers = ReadCatalogueText(rulersFile.readAll().toStdString());
    ASSERT_TRUE(rulers);
    // A null catalogue for the plan's default, the handmade catalogue, rulers.toml and two shipped
    // catalogues.
    const std::shared_ptr<const engine::Catalogue> catalogues[] = {
        nullptr, handmade, rulers, Shipped(QStringLiteral("world")), Shipped(QStringLiteral("history"))};

    for (const auto& catalogue : catalogues) {
        engine::WorldPlan plan;
        // Two of the realm names hold characters beyond ASCII.
        plan.realms = {QStringLiteral("Gondor"), QStringLiteral("Rôhan"), QStringLiteral("Mordor")};
        plan.from = -400;
        plan.to = 400;
        plan.increment = 3;
        plan.seed = 12;
        plan.catalogue = catalogue;
        // One pin with no realm at the first year, and one for Rôhan at year 17. 17 = -400 + 3 ×
        // 139, a whole number of steps from the start.
        plan.pins = {{QString(), -400, QStringLiteral("Pinned at the start, ä.")},
                     {QStringLiteral("Rôhan"), 17, QStringLiteral("Pinned for Rôhan.")}};
        // Both timelines walk the same plan; narrow is asked for UTF-8 text.
        engine::WorldTimeline wide(plan);
        engine::WorldTimeline narrow(plan, engine::TextForm::Utf8);
        std::size_t lines = 0;
        for (;;) {
            const engine::ChronicleLine* a = wide.next();
            const engine::ChronicleLine* b = narrow.next();
            // Both timelines must end at the same line; the count labels the point where they
            // part.
            ASSERT_EQ(a == nullptr, b == nullptr) << lines;
            if (!a)
                break;
            ++lines;
            // ASSERT on the id, since once the lines are out of step every later comparison would
            // fail too.
            ASSERT_EQ(a->id, b->id);
            EXPECT_EQ(a->realm, b->realm);
            EXPECT_EQ(a->kind, b->kind);
            // The UTF-8 form leaves the QString text empty and fills utf8 instead.
            EXPECT_TRUE(b->text.isEmpty());
            // The UTF-8 bytes are compared byte for byte with the QString text converted to UTF-8.
            EXPECT_EQ(a->text.toString().toStdString(), std::string(b->utf8)) << a->id;
            EXPECT_EQ(a->ruler, b->ruler) << a->id;
        }
        // More than 300 lines per catalogue, so the comparison covers many kinds of line.
        EXPECT_GT(lines, 300u);
    }
}

} // namespace
