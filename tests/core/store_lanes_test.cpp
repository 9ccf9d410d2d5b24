// The timeline's lanes as the window's store gives them, over a whole world:
// its own index of lasting events by lane against filtering every one, and
// each realm's years and places. Long under the sanitizers, so the sanitizer
// pass leaves it out with the other whole-world checks; the store and its
// source run there in their own tests.
#include "world_window/store_timeline_source.h"

#include "store_worlds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {

using test_support::History;
using test_support::Made;
using world_window::WorldStore;

TEST(StoreTimelineSource, LanesSpansPlacesAndYearsAgreeWithTheWholeWorld)
{
    QStringList realms;
    for (int i = 0; i < 12; ++i)
        realms.push_back(i == 1 ? QStringLiteral("Rohan") : QStringLiteral("Realm %1").arg(i));  // Rohan has a pin
    const auto store = Made(History(QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues"), realms));
    ASSERT_NE(store, nullptr);
    world_window::StoreTimelineSource source(store);
    const timeline::TimelineSource& plain = source;
    ASSERT_GT(store->lasting().size(), 5u);

    // The lanes' own index against filtering every lasting event, as the
    // plain source does: the whole world's spans of the years are taken once
    // and kept for each pair of lanes that touches them.
    const auto sorted = [](std::vector<timeline::Span> spans) {
        std::vector<std::int64_t> lines;
        for (const timeline::Span& span : spans)
            lines.push_back(span.line);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const int count = source.realmCount();
    for (const auto& [from, to] : {std::pair{-500, 500}, std::pair{-100, 50}, std::pair{200, 200}}) {
        std::vector<timeline::Span> everySpan;
        plain.TimelineSource::spansInLanes(0, count - 1, from, to, everySpan);
        for (int first = 0; first < count; ++first) {
            for (int last = first; last < count; ++last) {
                std::vector<timeline::Span> fast;
                std::vector<timeline::Span> slow;
                source.spansInLanes(first, last, from, to, fast);
                for (const timeline::Span& span : everySpan) {
                    const int low = span.partner < 0 ? span.realm : std::min(span.realm, span.partner);
                    if (std::max(span.realm, span.partner) >= first && low <= last)
                        slow.push_back(span);
                }
                ASSERT_EQ(sorted(fast), sorted(slow)) << first << ".." << last << " " << from << ".." << to;
            }
        }
    }

    for (int realm = 0; realm < count; ++realm) {
        const std::span<const std::uint32_t> lines = store->realmLines(realm);
        ASSERT_FALSE(lines.empty());
        const timeline::YearRange years = source.realmYears(realm);
        EXPECT_EQ(years.from, store->line(lines.front()).year);
        const WorldStore::Line& end = store->line(lines.back());
        EXPECT_EQ(years.to, end.falls ? int{end.year} : source.lastYear());
        for (const std::uint32_t line : {lines.front(), lines[lines.size() / 2], lines.back()}) {
            const std::optional<timeline::LinePlace> place = source.place(line);
            ASSERT_TRUE(place);
            EXPECT_EQ(place->realm, realm);
            EXPECT_EQ(place->mark.line, line);
            EXPECT_EQ(place->mark.year, store->line(line).year);
        }
    }
    EXPECT_FALSE(source.place(-1));
    EXPECT_FALSE(source.place(store->size()));
}

} // namespace
