// The walk of one realm with fixed events, and the merge of several realms
// into one world timeline.
#include "chronicle/chronicle_request.h"
#include "reference_walk.h"
#include "engine/world_timeline.h"

#include <gtest/gtest.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <tuple>
#include <vector>

namespace {

using engine::LineKind;

// A flattened copy of one chronicle line with the text held as an owned QString, so walk results
// and world results can be stored and compared with the defaulted memberwise ==.
struct Line {
    int realm;
    int year;
    LineKind kind;
    QString text;
    friend bool operator==(const Line&, const Line&) = default;
};

// gtest calls this to print a Line in failure messages, writing it as realm@year:kind:text with
// the kind as its integer value.
void PrintTo(const Line& line, std::ostream* os)
{
    *os << line.realm << "@" << line.year << ":" << int(line.kind) << ":" << line.text.toStdString();
}

// Builds a one-realm request and narrows the years and the increment to int16 with static_cast.
// The default seed of 7 means two calls with the same arguments describe the same request, which
// the tests rely on when they compare a pinned walk with an unpinned one.
chronicle::ChronicleRequest Request(int from, int to, int increment, std::uint32_t seed = 7)
{
    chronicle::ChronicleRequest request;
    request.realms = {QStringLiteral("Realm")};
    request.from = static_cast<std::int16_t>(from);
    request.to = static_cast<std::int16_t>(to);
    request.increment = static_cast<std::int16_t>(increment);
    request.seed = seed;
    return request;
}

// Builds the pin schedule from the request, then runs the reference walker for one realm index
// until advance() returns false, copying each current line into a Line as it goes.
std::vector<Line> Walk(const chronicle::ChronicleRequest& request, int realm = 0)
{
    const engine::PinSchedule pins(request);
    test_support::ReferenceWalk walker(realm, request, pins);
    std::vector<Line> lines;
    while (walker.advance()) {
        const auto& line = walker.line();
        lines.push_back({line.realm, line.year, line.kind, line.text.toString()});
    }
    return lines;
}

// Pulls lines from the merged timeline until next() returns null; each line's realm field tells
// which realm it came from.
std::vector<Line> World(const chronicle::ChronicleRequest& request)
{
    engine::WorldTimeline timeline(request);
    std::vector<Line> lines;
    while (const engine::ChronicleLine* line = timeline.next())
        lines.push_back({line->realm, line->year, line->kind, line->text.toString()});
    return lines;
}

// Keeps the lines whose year is strictly below `year`, in their order, so a pinned walk's prefix
// can be compared with the unpinned walk's prefix.
std::vector<Line> Before(const std::vector<Line>& lines, int year)
{
    std::vector<Line> kept;
    for (const Line& line : lines) {
        if (line.year < year)
            kept.push_back(line);
    }
    return kept;
}

// Two neighbouring event years of an unpinned walk at least `gap` apart.
std::pair<int, int> GapOf(const std::vector<Line>& lines, int gap)
{
    // Starting at 1 skips the opening line at index 0, and i + 2 < size keeps i + 1 short of the
    // closing line. With 5 lines, i takes the values 1 and 2, giving the pairs (1,2) and (2,3), so
    // only event lines are paired.
    for (std::size_t i = 1; i + 2 < lines.size(); ++i) {
        if (lines[i + 1].year - lines[i].year >= gap)
            return {lines[i].year, lines[i + 1].year};
    }
    // Records a non-fatal failure and returns {0, 0}, so the calling test goes on and fails on its
    // later checks.
    ADD_FAILURE() << "no gap of " << gap;
    return {0, 0};
}

// The unpinned walk with the pin inserted right after the opening line must equal the pinned walk
// exactly, so every later year and text is unchanged by the pin.
TEST(ChronicleWalk, PinAtTheFoundingYearFollowsTheOpeningLineAndChangesNoDraw)
{
    const auto plain = Walk(Request(-200, 300, 50));
    auto request = Request(-200, 300, 50);
    request.pins = {{QString(), -200, QStringLiteral("The founding.")}};
    auto expected = plain;
    expected.insert(expected.begin() + 1, Line{0, -200, LineKind::Pinned, QStringLiteral("The founding.")});
    EXPECT_EQ(Walk(request), expected);
}

TEST(ChronicleWalk, PinAtTheCurrentYearComesBeforeTheClosingLine)
{
    const auto plain = Walk(Request(-200, 300, 50));
    auto request = Request(-200, 300, 50);
    request.pins = {{QString(), 300, QStringLiteral("Now.")}};
    const auto pinned = Walk(request);
    ASSERT_GE(pinned.size(), 3u);
    // The pin sits second to last, and the closing line stays last, at the same year.
    EXPECT_EQ(pinned[pinned.size() - 2], (Line{0, 300, LineKind::Pinned, QStringLiteral("Now.")}));
    EXPECT_EQ(pinned.back(), (Line{0, 300, LineKind::Current, QStringLiteral("Current Year.")}));
    // Up to the pinned year the walk is the unpinned one.
    EXPECT_EQ(Before(pinned, 300), Before(plain, 300));
}

TEST(ChronicleWalk, AStepThatWouldPassAPinnedYearStopsThereAndGoesOn)
{
    const auto plain = Walk(Request(0, 3000, 200));
    // A gap of at least 3 puts last + 1 at or below next - 2, so the pin falls strictly inside a
    // step of the unpinned walk rather than on a year it lands on.
    const auto [last, next] = GapOf(plain, 3);
    auto request = Request(0, 3000, 200);
    request.pins = {{QString(), static_cast<std::int16_t>(last + 1), QStringLiteral("Pinned.")}};
    const auto pinned = Walk(request);

    const auto head = Before(pinned, last + 1);
    EXPECT_EQ(head, Before(plain, last + 1));
    ASSERT_GT(pinned.size(), head.size() + 1);
    // The first line at or after the pinned year is the pin itself.
    EXPECT_EQ(pinned[head.size()], (Line{0, last + 1, LineKind::Pinned, QStringLiteral("Pinned.")}));
    // The walk goes on after the pin, in increasing years, to the closing line.
    for (std::size_t i = head.size() + 1; i < pinned.size(); ++i)
        EXPECT_GT(pinned[i].year, last + 1);
    EXPECT_EQ(pinned.back().kind, LineKind::Current);
    (void)next;
}

TEST(ChronicleWalk, APinnedYearTheWalkLandsOnGetsThePinInsteadOfARandomEvent)
{
    const auto plain = Walk(Request(0, 3000, 200));
    // A gap of at least 1 only needs next > last, so next is a year the unpinned walk lands on
    // with an event.
    const auto [last, next] = GapOf(plain, 1);
    auto request = Request(0, 3000, 200);
    request.pins = {{QString(), static_cast<std::int16_t>(next), QStringLiteral("First.")},
                    {QString(), static_cast<std::int16_t>(next), QStringLiteral("Second.")}};
    const auto pinned = Walk(request);
    const auto head = Before(pinned, next);
    EXPECT_EQ(head, Before(plain, next));
    // The two pins and at least one later line must exist before they are indexed.
    ASSERT_GT(pinned.size(), head.size() + 2);
    EXPECT_EQ(pinned[head.size()], (Line{0, next, LineKind::Pinned, QStringLiteral("First.")}));
    EXPECT_EQ(pinned[head.size() + 1], (Line{0, next, LineKind::Pinned, QStringLiteral("Second.")}));
    // The line after the two pins is in a later year, so the random event the unpinned walk had at
    // `next` is not also written.
    EXPECT_GT(pinned[head.size() + 2].year, next);
    (void)last;
}

TEST(ChronicleWalk, PinsInEqualYearsAndOneYearRanges)
{
    // from equals to, so the walk's whole range is the single year 500.
    auto request = Request(500, 500, 100);
    request.pins = {{QString(), 500, QStringLiteral("Only.")}};
    // Opening line, pin, closing line, all in year 500, with no random event between them.
    EXPECT_EQ(Walk(request), (std::vector<Line>{
                                 {0, 500, LineKind::Beginning, QStringLiteral("Beginning of Recorded History.")},
                                 {0, 500, LineKind::Pinned, QStringLiteral("Only.")},
                                 {0, 500, LineKind::Current, QStringLiteral("Current Year.")},
                             }));
}

TEST(ChronicleWalk, EveryPinnedYearAppearsWhateverTheSteps)
{
    // Pins on every tenth year with steps of up to 32767: no pin is lost.
    auto request = Request(-1000, 1000, 32767);
    // From -1000 to 1000 in steps of 10 gives 2000 / 10 + 1 = 201 pinned years.
    for (int year = -1000; year <= 1000; year += 10)
        request.pins.push_back({QString(), static_cast<std::int16_t>(year), QString::number(year)});
    const auto lines = Walk(request);
    int pins = 0;
    // Years must never decrease, and each pinned line must carry the text of its own year.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(lines[i].year, lines[i - 1].year);
        }
        if (lines[i].kind == LineKind::Pinned) {
            EXPECT_EQ(lines[i].text, QString::number(lines[i].year));
            ++pins;
        }
    }
    EXPECT_EQ(pins, 201);
}

TEST(ChronicleWalk, APinForOneRealmLeavesTheOthersAlone)
{
    auto request = Request(0, 400, 40);
    request.realms = {QStringLiteral("Gondor"), QStringLiteral("Rohan")};
    // Realm 0's walk taken before any pin exists.
    const auto gondorPlain = Walk(request, 0);
    // The pin names Rohan, realm index 1, while the tests elsewhere leave the realm empty for pins
    // that apply to every realm.
    request.pins = {{QStringLiteral("Rohan"), 200, QStringLiteral("Edoras.")}};
    // Gondor's walk is unchanged line for line by Rohan's pin.
    EXPECT_EQ(Walk(request, 0), gondorPlain);
    const auto rohan = Walk(request, 1);
    EXPECT_NE(std::find(rohan.begin(), rohan.end(), Line{1, 200, LineKind::Pinned, QStringLiteral("Edoras.")}),
              rohan.end());
}

TEST(ChronicleWalk, PinsOfOneYearKeepTheOrderGivenAcrossEveryRealmAndOneRealm)
{
    auto request = Request(0, 10, 3);
    request.realms = {QStringLiteral("A"), QStringLiteral("B")};
    // The year-2 pin is listed third yet must come first, because lines follow the year. Within
    // year 5, the pins keep the order given, whether they name a realm or apply to all.
    request.pins = {{QStringLiteral("A"), 5, QStringLiteral("a1")}, {QString(), 5, QStringLiteral("every1")},
                    {QString(), 2, QStringLiteral("early")},     {QStringLiteral("A"), 5, QStringLiteral("a2")},
                    {QString(), 5, QStringLiteral("every2")},    {QStringLiteral("B"), 5, QStringLiteral("b1")}};
    const auto pinnedTexts = [](const std::vector<Line>& lines) {
        QStringList texts;
        for (const Line& line : lines) {
            if (line.kind == LineKind::Pinned)
                texts.push_back(line.text);
        }
        return texts;
    };
    EXPECT_EQ(pinnedTexts(Walk(request, 0)), (QStringList{"early", "a1", "every1", "a2", "every2"}));
    // Realm B gets the shared pins and its own b1 in the given order, and none of A's.
    EXPECT_EQ(pinnedTexts(Walk(request, 1)), (QStringList{"early", "every1", "every2", "b1"}));
}

#ifdef __GLIBC__
// The bytes the heap has handed out.
std::size_t HeapInUse()
{
    // glibc's count of bytes in allocated heap blocks. The function exists only under __GLIBC__,
    // so the heap test builds only there.
    return ::mallinfo2().uordblks;
}

TEST(ChronicleWorld, PinsForEveryRealmAreSharedNotCopiedPerRealm)
{
    // 2,000 realms with 2,000 pins each: copied per realm, the lists alone
    // would take 32 MB; shared, the pins add a few kilobytes.
    const auto growth = [](int pins) {
        // Request starts with one realm, so after the loop there are 2001 realms.
        auto request = Request(0, 10, 3);
        for (int i = 0; i < 2000; ++i)
            request.realms.push_back(QStringLiteral("Realm %1").arg(i));
        for (int i = 0; i < pins; ++i)
            request.pins.push_back({QString(), static_cast<std::int16_t>(i % 11), QStringLiteral("Pin.")});
        const std::size_t before = HeapInUse();
        const engine::WorldTimeline timeline(request);
        // The second reading is taken before the local timeline is destroyed, so the difference is
        // what the constructed timeline still holds.
        return HeapInUse() - before;
    };
    const std::size_t unpinned = growth(0);
    const std::size_t pinned = growth(2000);
    // With pins, the growth may exceed the unpinned growth by less than 1 MiB.
    EXPECT_LT(pinned, unpinned + 1024 * 1024) << "without pins " << unpinned << " bytes, with pins " << pinned;
}
#endif

TEST(ChronicleWorld, LinesComeInYearOrderTiesInRealmOrderEachRealmWalkingOnItsOwn)
{
    auto request = Request(-300, 300, 20, 12345);
    request.realms = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                      QStringLiteral("E")};
    request.pins = {{QString(), 0, QStringLiteral("Everywhere.")}, {QStringLiteral("C"), 150, QStringLiteral("C only.")}};
    const auto world = World(request);

    for (std::size_t i = 1; i < world.size(); ++i) {
        // std::tie compares the year first and the realm second, so lines of one year must come in
        // increasing realm index.
        EXPECT_LE(std::tie(world[i - 1].year, world[i - 1].realm), std::tie(world[i].year, world[i].realm))
            << "line " << i;
    }
    std::size_t total = 0;
    // Filtering the world by realm must give exactly that realm's standalone walk, and the total
    // check shows no line carries a realm outside 0 to 4.
    for (int realm = 0; realm < 5; ++realm) {
        std::vector<Line> own;
        for (const Line& line : world) {
            if (line.realm == realm)
                own.push_back(line);
        }
        EXPECT_EQ(own, Walk(request, realm)) << realm;
        total += own.size();
    }
    EXPECT_EQ(total, world.size());
    // The realms draw from different sequences.
    EXPECT_NE(Walk(request, 0)[1].year, Walk(request, 1)[1].year);
}

} // namespace
