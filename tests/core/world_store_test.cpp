// The window's store of a made world, and what the timeline and the table
// read from it: every line once as the companion writes it, a realm's marks
// one per bucket of years, lasting events as spans, the filter.
#include "world_window/chronicle_table_model.h"
#include "world_window/store_timeline_source.h"
#include "world_window/world_store.h"

#include "formats/chronicle_writer.h"
#include "chronicle/request_builder.h"
#include "chronicle/world_file.h"
#include "store_worlds.h"
#include "string_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

using test_support::History;
using test_support::Made;
using world_window::WorldStore;

// Makes the default history world, then writes the same request as CSV and checks that the store
// has one row per CSV line, that each row's realm and category appear in its line, and that each
// row's ruler is that line's last field.
TEST(WorldStore, HoldsEveryLineOfTheCompanionsCsvOnce)
{
    chronicle::ChronicleRequest request = History(QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues"));
    const auto store = Made(request);
    ASSERT_NE(store, nullptr);

    // The table's fields line by line against the csv's (year, era, label,
    // realm, category, event, partner, id, cause...).
    request.format = chronicle::Format::Csv;
    // The CSV format is set just above, and LF line ends mean splitting on '\n' leaves no trailing
    // '\r' on a line's last field. SkipEmptyParts drops the empty piece after the final newline.
    request.lineEnd = chronicle::LineEnd::Lf;
    test_support::StringSink sink;
    ASSERT_TRUE(chronicle::WriteChronicle(request, sink));
    QStringList lines = QString::fromStdString(sink.bytes).split(u'\n', Qt::SkipEmptyParts);
    // Dropping the header line makes table row i and CSV line i describe the same line.
    lines.removeFirst();
    // The store must hold exactly as many lines as the CSV, so no line is lost or doubled.
    ASSERT_EQ(store->size(), lines.size());
    world_window::ChronicleTableModel model;
    model.setStore(store);
    for (int row = 0; row < lines.size(); ++row) {
        const QString& csv = lines[row];
        for (const int column : {world_window::ChronicleTableModel::Realm, world_window::ChronicleTableModel::Category}) {
            const QString field = model.index(row, column).data().toString();
            // Only membership among the comma-split pieces is checked, not the field's position,
            // so realm and category are the only columns compared here.
            ASSERT_TRUE(csv.split(u',').contains(field)) << csv.toStdString() << " has no " << field.toStdString();
        }
    }
    // The history repeats some texts, and the store counts each distinct text once, so this count
    // must fall below the number of lines.
    EXPECT_LT(store->distinctTexts(), static_cast<std::size_t>(store->size()));

    // The ruler, the csv's last field, line by line; the history catalogue
    // crowns rulers.
    int ruled = 0;
    for (int row = 0; row < lines.size(); ++row) {
        const QString ruler = model.index(row, world_window::ChronicleTableModel::Ruler).data().toString();
        // A ruler appears either as a bare last field or wrapped in quotes. An empty ruler matches
        // any line that ends in a comma.
        EXPECT_TRUE(lines[row].endsWith(u',' + ruler) || lines[row].endsWith(QStringLiteral(",\"%1\"").arg(ruler)))
            << lines[row].toStdString() << " does not end with " << ruler.toStdString();
        // Only non-empty rulers are counted, so the check below fails if no line names a ruler.
        ruled += !ruler.isEmpty();
    }
    EXPECT_GT(ruled, 0);
}

// Checks that a large world hands out its first kFirstLines lines as a separate store, once, and
// that this store is a prefix of the whole store.
TEST(WorldStore, OffersItsFirstLinesAsAStoreOfTheirOwnWhenItHasMore)
{
    // Ten realms a year at a time: more lines than the first ones offered,
    // and some realms rise and fall among them.
    QStringList realms{QStringLiteral("Rohan")};
    // Rohan plus "Realm 1" to "Realm 9" gives ten realms.
    for (int i = 1; i < 10; ++i)
        realms.push_back(QStringLiteral("Realm %1").arg(i));
    chronicle::ChronicleRequest request = History(QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues"), realms);
    // Asking for every year from -4000 to 8000 gives ten realms about 12001 years each, enough to
    // pass kFirstLines.
    request.from = -4000;
    request.to = 8000;
    request.increment = 1;
    world_window::MakingProgress progress;
    const std::shared_ptr<const WorldStore> whole = world_window::MakeWorld(request, progress);
    ASSERT_NE(whole, nullptr);
    ASSERT_GT(whole->size(), std::int64_t{world_window::kFirstLines});
    // The first-lines store can be taken only once, so a second call returns null.
    const std::shared_ptr<const WorldStore> first = progress.takeFirstLines();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(progress.takeFirstLines(), nullptr);
    ASSERT_EQ(first->size(), std::int64_t{world_window::kFirstLines});

    world_window::ChronicleTableModel wholeTable;
    wholeTable.setStore(whole);
    world_window::ChronicleTableModel firstTable;
    firstTable.setStore(first);
    // Every cell of the small table must match the same cell of the whole table, so the first
    // lines are the whole store's leading rows, not a fresh sample.
    for (int row = 0; row < firstTable.rowCount(); ++row) {
        for (int column = 0; column < world_window::ChronicleTableModel::ColumnCount; ++column) {
            ASSERT_EQ(firstTable.index(row, column).data(), wholeTable.index(row, column).data())
                << "row " << row << ", column " << column;
        }
    }
    // Each realm's lines so far are the first of its lines.
    for (int realm = 0; realm < first->realmNames().size(); ++realm) {
        // This assumes realm indices mean the same realm in both stores. std::equal then checks
        // that the partial list is a leading part of the full list.
        const std::span<const std::uint32_t> some = first->realmLines(realm);
        const std::span<const std::uint32_t> all = whole->realmLines(realm);
        ASSERT_LE(some.size(), all.size());
        EXPECT_TRUE(std::equal(some.begin(), some.end(), all.begin())) << "realm " << realm;
    }

    // A world with fewer lines is whole at once.
    world_window::MakingProgress small;
    // The default history makes no first-lines store, so takeFirstLines stays null.
    ASSERT_NE(world_window::MakeWorld(History(QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues")), small), nullptr);
    EXPECT_EQ(small.takeFirstLines(), nullptr);
}

// Checks that texts of equal length, differing only in a few middle characters, are stored and
// returned as distinct texts.
TEST(WorldStore, TextsAlikeButForTheirMiddlesAreToldApart)
{
    // Pins of one length whose texts differ only in their middles.
    QStringList pins;
    // Years run from 0 to 299, and each year is zero-padded to three digits in the middle of the
    // text. For example, year 7 gives "Gondor@7:The council met at dawn and the 007 elders agreed
    // to wait for spring."
    for (int year = 0; year < 300; ++year)
        pins.push_back(QStringLiteral("Gondor@%1:The council met at dawn and the %2 elders agreed to wait for spring.")
                           .arg(year)
                           .arg(year, 3, 10, QLatin1Char('0')));
    // The options are built as a user would give them. The range 0 to 400 covers every pin, and a
    // fixed seed makes the world repeatable.
    chronicle::OptionValues options;
    options.set(chronicle::Option::Realm, {QStringLiteral("Gondor")});
    options.set(chronicle::Option::From, QStringLiteral("0"));
    options.set(chronicle::Option::To, QStringLiteral("400"));
    options.set(chronicle::Option::Seed, QStringLiteral("3"));
    options.set(chronicle::Option::Pin, pins);
    auto built = chronicle::BuildRequest(options);
    // BuildRequest returns a variant, and holding a ChronicleRequest means it accepted the
    // options.
    ASSERT_TRUE(std::holds_alternative<chronicle::ChronicleRequest>(built));
    const auto store = Made(std::get<chronicle::ChronicleRequest>(built));
    ASSERT_NE(store, nullptr);
    int pinned = 0;
    for (std::int64_t line = 0; line < store->size(); ++line) {
        if (store->line(line).kind != static_cast<std::uint8_t>(engine::LineKind::Pinned))
            continue;
        // Each expected text is rebuilt from the line's own year. So a text paired with the wrong
        // line, or texts merged by their equal length, would fail here.
        const int year = store->line(line).year;
        EXPECT_EQ(store->text(line),
                  QStringLiteral("The council met at dawn and the %1 elders agreed to wait for spring.")
                      .arg(year, 3, 10, QLatin1Char('0')));
        ++pinned;
    }
    // Each pin must come out exactly once.
    EXPECT_EQ(pinned, 300);
    EXPECT_GE(store->distinctTexts(), 300u);
}

// Checks that each realm's reigns lie inside its lane, come in order, and take their start year
// and ruler from the line that crowns them.
TEST(StoreTimelineSource, ReignsInOrderNamedByTheirCrowningLines)
{
    const auto store = Made(History(QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues")));
    ASSERT_NE(store, nullptr);
    world_window::StoreTimelineSource source(store);
    int reigns = 0;
    for (int realm = 0; realm < source.realmCount(); ++realm) {
        std::vector<timeline::Reign> every;
        source.reigns(realm, source.firstYear(), source.lastYear(), every);
        reigns += static_cast<int>(every.size());
        const timeline::YearRange lane = source.realmYears(realm);
        for (std::size_t i = 0; i < every.size(); ++i) {
            const timeline::Reign& reign = every[i];
            EXPECT_LE(reign.from, reign.to);
            EXPECT_GE(reign.from, lane.from);
            EXPECT_LE(reign.to, lane.to);
            if (i > 0) {
                // Reigns may touch, with one ending in the year the next begins, but they may not
                // overlap.
                EXPECT_LE(every[i - 1].to, reign.from);
            }
            // Crowned at its line, in its realm, the ruler the line names
            // (without the epithet its end gives it).
            ASSERT_GE(reign.line, 0);
            EXPECT_EQ(store->line(reign.line).realm, realm);
            EXPECT_EQ(store->line(reign.line).year, reign.from);
            const QString& ruler = store->ruler(reign.line);
            // Only a prefix is required, because a reign's name can add an epithet after the
            // ruler.
            EXPECT_TRUE(!ruler.isEmpty() && reign.name.startsWith(ruler))
                << reign.name.toStdString() << " / " << ruler.toStdString();
            EXPECT_TRUE(source.details(reign.line).contains(QStringLiteral("\nruler: ") + ruler));
        }
        // A window of years gives the reigns that overlap it.
        if (every.size() >= 3) {
            std::vector<timeline::Reign> some;
            source.reigns(realm, every[1].from, every[1].to, some);
            ASSERT_FALSE(some.empty());
            EXPECT_TRUE(std::any_of(some.begin(), some.end(),
                                    [&](const timeline::Reign& r) { return r.line == every[1].line; }));
            for (const timeline::Reign& r : some)
                EXPECT_TRUE(r.to >= every[1].from && r.from <= every[1].to);
        }
    }
    EXPECT_GT(reigns, 3);
}

// Checks mark bucketing at the finest and a coarse width, a pin outranking its bucket's first
// mark, span start years, and the details text.
TEST(StoreTimelineSource, MarksOnePerBucketSpansAndDetails)
{
    const auto store = Made(History(QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues")));
    ASSERT_NE(store, nullptr);
    world_window::StoreTimelineSource source(store);
    // The default history covers the years -500 to 500.
    EXPECT_EQ(source.firstYear(), -500);
    EXPECT_EQ(source.lastYear(), 500);
    EXPECT_GE(source.realmCount(), 3);

    std::vector<timeline::Mark> every;
    source.marks(1, -500, 500, 1, every);
    // One a year at the finest.
    std::set<int> years;
    // A bucket of one year gives one mark per distinct year that has lines in realm 1.
    for (const std::uint32_t line : store->realmLines(1))
        years.insert(store->line(line).year);
    EXPECT_EQ(every.size(), years.size());
    std::vector<timeline::Mark> coarse;
    source.marks(1, -500, 500, 100, coarse);
    ASSERT_FALSE(coarse.empty());
    // Bucket 100 from -500 gives bucket indices (year + 500) / 100, from 0 to 10, so there are at
    // most 11 marks.
    EXPECT_LE(coarse.size(), 11u);
    for (std::size_t i = 1; i < coarse.size(); ++i)
        EXPECT_NE((coarse[i].year + 500) / 100, (coarse[i - 1].year + 500) / 100);
    // The pin stands for its bucket.
    bool pin = false;
    for (const timeline::Mark& mark : coarse)
        pin = pin || (mark.year == 0 && mark.kind == engine::LineKind::Pinned);
    EXPECT_TRUE(pin);
    std::vector<timeline::Mark> none;
    // The years 600 to 700 lie past the world's last year, so no marks come back.
    source.marks(1, 600, 700, 1, none);
    EXPECT_TRUE(none.empty());

    std::vector<timeline::Span> spans;
    source.spans(-500, 500, spans);
    for (const timeline::Span& span : spans) {
        EXPECT_LE(span.from, span.to);
        // A span starts in the year of the line it points to.
        EXPECT_EQ(store->line(span.line).year, span.from);
    }

    const std::int64_t first = store->realmLines(0).front();
    EXPECT_EQ(source.details(first), QStringLiteral("00500 BC Gondor: Beginning of Recorded History."));
}

// Checks that FilterLines treats an empty filter as no filter, selects by realm and by category,
// and gives an empty result once it is cancelled.
TEST(ChronicleTable, FilterFindsARealmsAndACategorysLinesAndStopsWhenCancelled)
{
    const auto store = Made(History(QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues")));
    std::atomic<bool> cancelled{false};
    // An empty filter gives nullopt rather than a list.
    EXPECT_EQ(world_window::FilterLines(*store, {}, cancelled), std::nullopt);
    // Realm 1 with no category must give exactly realm 1's lines, in the store's order.
    const auto rohan = world_window::FilterLines(*store, {1, QString()}, cancelled);
    ASSERT_TRUE(rohan);
    const std::span<const std::uint32_t> rohanLines = store->realmLines(1);
    EXPECT_EQ(*rohan, std::vector<std::uint32_t>(rohanLines.begin(), rohanLines.end()));
    // The category "pinned" within realm 1 narrows the result to its single pin.
    const auto pins = world_window::FilterLines(*store, {1, QStringLiteral("pinned")}, cancelled);
    ASSERT_TRUE(pins);
    ASSERT_EQ(pins->size(), 1u);
    EXPECT_EQ(store->text((*pins)[0]), QStringLiteral("Founding of Edoras."));
    // When cancellation is set before the call, the result is an empty list, not nullopt.
    cancelled = true;
    EXPECT_TRUE(world_window::FilterLines(*store, {-1, QStringLiteral("beginning")}, cancelled)->empty());
}

} // namespace
