// The timeline view: what it asks its source for the part in view, zooming
// and panning about the year under the pointer, the keyboard walk over the
// marks and their details, showing a line chosen elsewhere, where lasting
// events are drawn, and the palette's colours.

#include "engine/calendar.h"
#include "engine/year_labels.h"
#include "fake_timeline_source.h"
#include "looks/category_palette.h"
#include "timeline_view/timeline_view.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using test_support::FakeTimelineSource;
using timeline::TimelineView;
namespace lane = timeline::lane;

namespace {

// First and last years of the fixture's world, both inclusive, so it spans 10,000 years.
constexpr int kFirst = 0;
constexpr int kLast = 9999;
// Number of realms, and so of lanes, in the fixture's world.
constexpr int kRealms = 100;

// Fixture that builds a dense fake world and drives the view with synthetic pointer, wheel and key
// input. It sends events straight to the viewport, so each call is handled before it returns.
class TimelineViewTest : public ::testing::Test {
protected:
    // 100 realms over 10,000 years; realm r has a mark every ten years from
    // year r % 10, in category r % 12.
    TimelineViewTest() : source(kFirst, kLast)
    {
        for (int realm = 0; realm < kRealms; ++realm) {
            source.addRealm(QStringLiteral("Realm %1").arg(realm));
            // Starting at realm % 10 staggers the lanes. Realm 0 has marks at 0, 10, …, 9990, and
            // realm 1 at 1, 11, …, 9991. The walk test relies on these years when it expects Home
            // and End in realm 1 to reach years 1 and 9991.
            for (int year = realm % 10; year <= kLast; year += 10)
                source.addMark(realm, year, engine::LineKind::Event, realm % 12);
        }
    }

    // Gives the view its final size before it gets the source, then waits for the window to be
    // exposed. Until then, geometry such as laneArea() and yearAt() would not reflect a real
    // layout.
    void show()
    {
        view.resize(800, 500);
        view.setSource(&source);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Positions are viewport coordinates, and the global position is derived from them. A move
    // reports no changing button while `buttons` carries what is held. Press, release and double
    // click all report the left button as the one that changed.
    void sendMouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }

    // A notch is 120 units of vertical angle delta, the usual step of a mouse wheel. Positive
    // counts scroll up, which the zoom test expects to zoom in. No pixel delta is given, so only
    // the angle delta counts.
    void wheel(QPoint at, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWheelEvent event(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &event);
    }

    // Sends a press and a release of the key to the view itself, which must hold focus for the
    // walk tests.
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&view, Qt::Key(k), modifiers); }

    // Lanes are stacked lane::kHeight pixels apart, so this scroll value puts the realm's lane at
    // the top of the lane area.
    void scrollToLane(int realm) { view.verticalScrollBar()->setValue(realm * lane::kHeight); }

    // Finds the lane holding the lane area's bottom pixel row: the scroll offset plus the height
    // less one, divided by the lane height, then clamped to the last realm. For example, with
    // lanes 20 high, an area 70 high and the view scrolled to lane 40: (800 + 69) / 20 = 43.
    int lastVisibleRealm() const
    {
        const QRect area = view.laneArea();
        return std::min(kRealms - 1, (view.verticalScrollBar()->value() + area.height() - 1) / lane::kHeight);
    }

    FakeTimelineSource source;
    TimelineView view;
};

TEST_F(TimelineViewTest, NamedForAssistiveTechnology)
{
    show();
    EXPECT_EQ(view.accessibleName(), "Timeline");
    EXPECT_FALSE(view.accessibleDescription().isEmpty());
    // Strong focus lets both Tab and a click give the view focus, which the keyboard walk needs.
    EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
}

// At each zoom the source is asked for the visible lanes only, for the
// visible years (from the start of the first bucket), one mark per bucket.
TEST_F(TimelineViewTest, AsksOnlyForTheVisibleLanesAndYears)
{
    show();
    struct Case {
        // Expected years per bucket at that zoom: 1 at 40 pixels a year, 2 at 2, 10 at 0.5, and 50
        // when the whole range is fitted.
        double pixelsPerYear;  // 0: the whole range
        int bucket;
    };
    // The cases run from close in to fully zoomed out. Each one resets the left year and the
    // scroll, so the cases don't depend on each other.
    for (const Case c : {Case{40, 1}, Case{2, 2}, Case{0.5, 10}, Case{0, 50}}) {
        SCOPED_TRACE(c.pixelsPerYear);
        if (c.pixelsPerYear == 0)
            view.zoomToFit();
        else
            view.setPixelsPerYear(c.pixelsPerYear, view.laneArea().left());
        // A fractional left year puts the first visible year part-way into a bucket, so the bucket
        // alignment below is really tested.
        view.setLeftYear(4321.5);
        scrollToLane(40);
        // Drops what earlier layouts asked, so only the questions from the next layout are
        // checked.
        source.forgetQuestions();
        // The result is discarded. The call is there so the view lays out the part in view and
        // puts its questions to the source afresh.
        view.markRect(-1);

        const QRect area = view.laneArea();
        const int fromYear = int(std::floor(view.yearAt(area.left())));
        // The last visible year is clamped to the world's last year, because at full zoom-out the
        // right edge may lie past it.
        const int toYear = std::min(kLast, int(std::floor(view.yearAt(area.right()))));
        EXPECT_EQ(view.bucketYears(), c.bucket);
        std::set<int> lanes;
        for (const FakeTimelineSource::Asked& asked : source.marksAsked) {
            lanes.insert(asked.realm);
            EXPECT_EQ(asked.bucket, c.bucket);
            // The first year asked lies at or before the first visible year, but less than one
            // bucket earlier. For example, with a bucket of 10 and 4321 the first visible year,
            // only 4320 passes.
            EXPECT_LE(asked.from, std::max(kFirst, fromYear));
            EXPECT_GT(asked.from, fromYear - c.bucket);
            EXPECT_EQ((asked.from - kFirst) % c.bucket, 0) << "buckets stay put while panning";
            EXPECT_EQ(asked.to, toYear);
        }
        std::set<int> visible;
        for (int realm = 40; realm <= lastVisibleRealm(); ++realm)
            visible.insert(realm);
        EXPECT_EQ(lanes, visible);
        std::set<int> reignLanes;
        for (const FakeTimelineSource::Asked& asked : source.reignsAsked)
            reignLanes.insert(asked.realm);
        EXPECT_EQ(reignLanes, visible);
        // Spans are asked once for the whole block of visible lanes. In that record the realm
        // field holds the first visible lane and the bucket field holds the last.
        ASSERT_EQ(source.spansAsked.size(), 1u);
        EXPECT_EQ(source.spansAsked[0].realm, 40);
        EXPECT_EQ(source.spansAsked[0].bucket, lastVisibleRealm());
        EXPECT_EQ(source.spansAsked[0].to, toYear);
    }
}

TEST_F(TimelineViewTest, ZoomKeepsTheYearUnderThePointer)
{
    show();
    // The second argument is the x position the zoom is anchored on.
    view.setPixelsPerYear(1.0, 300);
    view.setLeftYear(3000);
    const QPoint at(500, 200);
    for (const int notches : {1, 3, -2, -1}) {
        SCOPED_TRACE(notches);
        const double year = view.yearAt(at.x());
        const double before = view.pixelsPerYear();
        wheel(at, notches);
        // Each wheel turn, in or out and of any size, must leave the same year under the pointer
        // to within a millionth.
        EXPECT_NEAR(view.yearAt(at.x()), year, 1e-6);
        EXPECT_EQ(view.pixelsPerYear() > before, notches > 0);
    }

    // The keys zoom about the middle of the lanes.
    const double middle = view.laneArea().center().x();
    const double year = view.yearAt(middle);
    // Key zooms anchor on the lane area's middle column, not on the pointer.
    key(Qt::Key_Plus);
    EXPECT_NEAR(view.yearAt(middle), year, 1e-6);
    key(Qt::Key_Minus);
    key(Qt::Key_Minus);
    EXPECT_NEAR(view.yearAt(middle), year, 1e-6);
    EXPECT_LT(view.pixelsPerYear(), 1.0);

    // Zoomed out as far as it goes, the whole range shows and stays put.
    key(Qt::Key_0);
    // Five more notches out past the fit change nothing.
    wheel(at, -5);
    EXPECT_DOUBLE_EQ(view.leftYear(), kFirst);
    // Year kLast + 1 marks the end of the last year, so its x must fall one past the lane area's
    // last column.
    EXPECT_NEAR(view.xOfYear(kLast + 1), view.laneArea().right() + 1, 1e-6);
}

TEST_F(TimelineViewTest, DraggingPansBothWays)
{
    show();
    view.setPixelsPerYear(4.0, 300);
    view.setLeftYear(5000);
    scrollToLane(20);
    // The drag moves 100 pixels left and 60 pixels up, in two moves.
    const QPoint from(400, 250);
    const QPoint to(300, 190);
    const double year = view.yearAt(from.x());
    sendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    // The year first grabbed stays under the pointer after the drag.
    EXPECT_NEAR(view.yearAt(to.x()), year, 1e-6);
    // Dragging up 60 pixels scrolls the lanes down by the same 60 pixels.
    EXPECT_EQ(view.verticalScrollBar()->value(), 20 * lane::kHeight + 60);
    EXPECT_FALSE(view.focusedLine()) << "a drag focuses nothing";

    // The keys pan too, and the scroll bar follows the years.
    const double left = view.leftYear();
    key(Qt::Key_Right, Qt::ControlModifier);
    // Ctrl+Right pans by an eighth of the lane area's width, turned into years. For example, a
    // width of 760 gives 95 pixels, which is 23.75 years at 4 pixels a year.
    EXPECT_NEAR(view.leftYear(), left + view.laneArea().width() / 8.0 / 4.0, 1e-6);
    // The horizontal scroll bar counts pixels, so its value is the left year times the pixels per
    // year, rounded.
    EXPECT_EQ(view.horizontalScrollBar()->value(), std::lround(view.leftYear() * 4.0));
}

TEST_F(TimelineViewTest, ArrowKeysWalkTheMarksAndShowTheirDetails)
{
    show();
    // At 10 pixels a year each bucket holds a single year, so every mark is its own stop.
    view.setPixelsPerYear(10.0, view.laneArea().left());
    view.setLeftYear(1000);
    view.setFocus();
    QSignalSpy focused(&view, &TimelineView::lineFocused);
    // The details label is found by its object name, so renaming it breaks this lookup.
    const auto* details = view.findChild<QLabel*>("timelineDetails");
    ASSERT_NE(details, nullptr);

    struct Step {
        int key;
        int realm;
        int year;
    };
    // Realm r's marks are at years ending in r % 10.
    const Step steps[] = {
        {Qt::Key_Right, 0, 1000}, {Qt::Key_Right, 0, 1010}, {Qt::Key_Left, 0, 1000},
        {Qt::Key_Down, 1, 1001},  {Qt::Key_Down, 2, 1002},  {Qt::Key_Up, 1, 1001},
        {Qt::Key_End, 1, 9991},   {Qt::Key_Home, 1, 1},     {Qt::Key_Left, 1, 1},
    };
    // Each step checks the focused line's realm and year, the details text, the accessible
    // description, visibility and the signal. Right from no focus lands on the first visible mark,
    // at year 1000 in realm 0.
    for (const Step& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        key(step.key);
        const std::optional<std::int64_t> line = view.focusedLine();
        ASSERT_TRUE(line);
        // Maps the line id back to its realm and mark in the fake world.
        const std::optional<timeline::LinePlace> place = source.place(*line);
        EXPECT_EQ(place->realm, step.realm);
        EXPECT_EQ(place->mark.year, step.year);
        EXPECT_EQ(details->text(), source.details(*line));
        EXPECT_EQ(view.accessibleDescription(), source.details(*line));
        EXPECT_TRUE(view.laneArea().contains(view.markRect(*line))) << "the walk brings the mark into view";
        // The spy keeps every emission, so only the most recent is compared with the focused line.
        ASSERT_FALSE(focused.isEmpty());
        EXPECT_EQ(focused.last().at(0).toLongLong(), *line);
    }

    QSignalSpy activated(&view, &TimelineView::lineActivated);
    // Return activates the focused line; the earlier walk ended on realm 1's year 1.
    key(Qt::Key_Return);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0][0].toLongLong(), *view.focusedLine());
}

// Zoomed out, the walk steps from bucket to bucket: the marks it stops at
// are those drawn.
TEST_F(TimelineViewTest, ZoomedOutTheWalkStopsAtTheDrawnMarks)
{
    show();
    // At 0.1 pixels a year, realm 0 shows one mark per bucket: the one at each bucket's first
    // year, 0, 50, 100.
    view.setPixelsPerYear(0.1, view.laneArea().left());  // 30 years a bucket: 50
    view.setFocus();
    // The first Right focuses the first drawn mark, and each later Right steps to the next
    // bucket's mark.
    key(Qt::Key_Right);
    for (int i = 0; i < 3; ++i) {
        const std::int64_t line = *view.focusedLine();
        // A non-empty rectangle means the mark the walk stopped at is drawn.
        EXPECT_FALSE(view.markRect(line).isEmpty());
        EXPECT_EQ(source.place(line)->mark.year, i * 50);
        key(Qt::Key_Right);
    }
}

// Years before the world's zero: the walk goes both ways over them and the
// marks are drawn in their years.
TEST_F(TimelineViewTest, WalksOverYearsBeforeZero)
{
    FakeTimelineSource small(-300, 100);
    small.addRealm("Gondor");
    // Negative years, and −1 next to 0, check that neither the buckets nor the walk break around
    // year zero.
    const int years[] = {-300, -250, -120, -1, 0, 100};
    std::vector<std::int64_t> lines;
    for (const int year : years)
        lines.push_back(small.addMark(0, year, engine::LineKind::Event, 1));
    view.resize(800, 300);
    view.setSource(&small);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setPixelsPerYear(4.0, view.laneArea().left());
    view.setFocus();
    // With one year a bucket, no two marks share a bucket, so the walk must stop at each of them.
    ASSERT_EQ(view.bucketYears(), 1);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        key(Qt::Key_Right);
        ASSERT_EQ(view.focusedLine(), lines[i]) << years[i];
        // The mark's left edge lies within a year of its own year, negative years included.
        EXPECT_NEAR(view.yearAt(view.markRect(lines[i]).left()), years[i], 1.0);
    }
    key(Qt::Key_Right);
    EXPECT_EQ(view.focusedLine(), lines.back()) << "the walk stops at the last mark";
    // The decrement in the condition walks i from the second-to-last index down to 0: with six
    // lines, i goes 4, 3, 2, 1, 0.
    for (std::size_t i = lines.size() - 1; i-- > 0;) {
        key(Qt::Key_Left);
        ASSERT_EQ(view.focusedLine(), lines[i]) << years[i];
    }
}

TEST_F(TimelineViewTest, ShowLineBringsItsMarkIntoView)
{
    show();
    view.setPixelsPerYear(5.0, view.laneArea().left());
    // The new mark is added after the view got its source, in realm 80, far from the part in view.
    const std::int64_t line = source.addMark(80, 7777, engine::LineKind::Pinned, -1);
    QSignalSpy focused(&view, &TimelineView::lineFocused);

    view.showLine(line);
    EXPECT_EQ(view.focusedLine(), line);
    const QRect rect = view.markRect(line);
    EXPECT_TRUE(view.laneArea().contains(rect));
    // The mark sits kMarkTop pixels below its lane's top, so showLine also scrolled vertically.
    EXPECT_EQ(rect.top(), view.laneRect(80).top() + lane::kMarkTop);
    // The rectangle centres on the middle of year 7777, that is 7777.5, to within a year.
    EXPECT_NEAR(view.yearAt(rect.center().x()), 7777.5, 1.0);
    EXPECT_EQ(view.pixelsPerYear(), 5.0) << "the zoom stays as the user left it";
    EXPECT_TRUE(focused.isEmpty()) << "showing a line chosen elsewhere does not echo it back";

    // An unknown line changes nothing.
    view.showLine(123456789);
    EXPECT_EQ(view.focusedLine(), line);
}

// Zoomed out, a line that shares its bucket with an earlier one still shows
// once it is chosen.
TEST_F(TimelineViewTest, AChosenLineShowsWhereItsBucketShowsAnother)
{
    show();
    // Realm 3 already has marks at 5003 and 5013, so at a coarse bucket the new mark at 5004
    // shares a bucket with an earlier one.
    const std::int64_t line = source.addMark(3, 5004, engine::LineKind::Event, 2);
    view.showLine(line);
    EXPECT_FALSE(view.markRect(line).isEmpty());
    // The pointer over the drawn rectangle must find the chosen line, not its bucket's other mark.
    EXPECT_EQ(view.lineAt(view.markRect(line).center()), line);
}

TEST_F(TimelineViewTest, SpansLieInTheirLanesAndLinkTheRealmsOfAWar)
{
    FakeTimelineSource small(0, 199);
    for (int realm = 0; realm < 8; ++realm)
        small.addRealm(QStringLiteral("R%1").arg(realm));
    // The war covers years 50–80 and is drawn in realms 1 and 4. The siege, given −1 in that
    // place, is drawn in realm 2 alone.
    const std::int64_t war = small.addSpan(1, 4, 50, 80, 5);
    const std::int64_t siege = small.addSpan(2, -1, 100, 120, 1);
    view.resize(800, 500);
    view.setSource(&small);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // A span runs from the floor of its first year's x to the floor of the x of the year after its
    // last. The last year is therefore covered in full: 50–80 spans 31 years.
    const auto columns = [&](int from, int to) {
        return std::pair{int(std::floor(view.xOfYear(from))), int(std::floor(view.xOfYear(to + 1)))};
    };
    const auto [warLeft, warRight] = columns(50, 80);
    const QList<QRect> warRects = view.spanRects(war);
    // Three rectangles: a bar in each realm and the link between them.
    ASSERT_EQ(warRects.size(), 3);
    for (const int realm : {1, 4}) {
        const QRect bar(warLeft, view.laneRect(realm).top() + lane::kSpanTop, warRight - warLeft, lane::kSpanHeight);
        EXPECT_TRUE(warRects.contains(bar)) << realm;
    }
    // The link is one pixel wide at the span's left edge. It reaches from the top of realm 1's bar
    // to the bottom of realm 4's bar.
    const QRect link(warLeft, view.laneRect(1).top() + lane::kSpanTop, 1,
                     view.laneRect(4).top() + lane::kSpanTop + lane::kSpanHeight
                         - (view.laneRect(1).top() + lane::kSpanTop));
    EXPECT_TRUE(warRects.contains(link));

    const auto [siegeLeft, siegeRight] = columns(100, 120);
    EXPECT_EQ(view.spanRects(siege),
              QList<QRect>{QRect(siegeLeft, view.laneRect(2).top() + lane::kSpanTop, siegeRight - siegeLeft,
                                 lane::kSpanHeight)});

    // With only the lanes between the two realms in view, the link still
    // crosses them.
    view.resize(800, view.height() - view.viewport()->height() + view.laneArea().top() + 2 * lane::kHeight);
    // Scrolling to lane 2 shows lanes 2 and 3, which lie strictly between realms 1 and 4.
    view.verticalScrollBar()->setValue(2 * lane::kHeight);
    const QList<QRect> crossing = view.spanRects(war);
    ASSERT_EQ(crossing.size(), 1);
    // Only the link remains, clipped to the top of the lane area.
    EXPECT_EQ(crossing[0].top(), view.laneArea().top());
    EXPECT_EQ(crossing[0].width(), 1);
}

TEST_F(TimelineViewTest, PointerFindsMarksSpansAndReigns)
{
    FakeTimelineSource small(0, 199);
    small.addRealm("Gondor");
    small.addRealm("Rohan");
    const std::int64_t mark = small.addMark(0, 20, engine::LineKind::Event, 3);
    const std::int64_t war = small.addSpan(1, -1, 100, 150, 2);
    // A reign of "Eorl the Young" in realm 1 over years 30–90, of house 0.
    const std::int64_t reign = small.addReign(1, 30, 90, "Eorl the Young", 0);
    view.resize(800, 300);
    view.setSource(&small);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const QRect markAt = view.markRect(mark);
    ASSERT_FALSE(markAt.isEmpty());
    EXPECT_EQ(view.lineAt(markAt.center()), mark);
    const int warX = int(view.xOfYear(125));
    // The war's bar is hit one pixel below its top, inside the bar.
    EXPECT_EQ(view.lineAt(QPoint(warX, view.laneRect(1).top() + lane::kSpanTop + 1)), war);
    const int reignX = int(view.xOfYear(60));
    EXPECT_EQ(view.lineAt(QPoint(reignX, view.laneRect(1).top() + lane::kReignTop + 2)), reign);
    // Realm 0 has no reign, so the same column in its reign row finds nothing.
    EXPECT_FALSE(view.lineAt(QPoint(reignX, view.laneRect(0).top() + lane::kReignTop + 2)));

    // Hovering shows the details as a tool tip; a click focuses and a double
    // click activates.
    const QPoint reignPoint(reignX, view.laneRect(1).top() + lane::kReignTop + 2);
    // A tool-tip help event at the reign, sent as the viewport would get it on hover.
    QHelpEvent help(QEvent::ToolTip, reignPoint, view.viewport()->mapToGlobal(reignPoint));
    QApplication::sendEvent(view.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), small.details(reign));
    // Hides the tool tip so it doesn't carry over into later checks.
    QToolTip::hideText();

    QSignalSpy focused(&view, &TimelineView::lineFocused);
    QSignalSpy activated(&view, &TimelineView::lineActivated);
    sendMouse(QEvent::MouseButtonPress, markAt.center(), Qt::LeftButton);
    // A press and a release make a click, which must focus the mark exactly once.
    sendMouse(QEvent::MouseButtonRelease, markAt.center(), Qt::NoButton);
    ASSERT_EQ(focused.size(), 1);
    EXPECT_EQ(focused[0][0].toLongLong(), mark);
    // A double-click event on its own must activate the mark.
    sendMouse(QEvent::MouseButtonDblClick, markAt.center(), Qt::LeftButton);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0][0].toLongLong(), mark);
}

// Marks take the page's category colours, in the scheme of the window's
// palette: the palette's, hollow in its second round, or the catalogue's
// own, solid.
TEST_F(TimelineViewTest, MarksTakeTheCategoryColoursOfThePalettesScheme)
{
    FakeTimelineSource small(0, 99);
    small.addRealm("Gondor");
    // Category 7 gets its own colour, so marks in it skip the palette.
    small.colours[7] = QStringLiteral("#123456");
    const std::int64_t palette = small.addMark(0, 20, engine::LineKind::Event, 4);
    const std::int64_t hollow = small.addMark(0, 50, engine::LineKind::Event, 8);
    const std::int64_t own = small.addMark(0, 80, engine::LineKind::Event, 7);
    view.resize(800, 300);
    view.setSource(&small);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    struct Case {
        QColor base;
        looks::ColourScheme scheme;
    };
    // The base colour decides the scheme: a white base is taken as light and a near-black one as
    // dark.
    for (const Case c : {Case{Qt::white, looks::ColourScheme::Light}, Case{QColor(20, 20, 20), looks::ColourScheme::Dark}}) {
        SCOPED_TRACE(c.base.name().toStdString());
        QPalette colours = view.palette();
        colours.setColor(QPalette::Base, c.base);
        view.setPalette(colours);
        const QImage image = view.viewport()->grab().toImage();
        // Reads the pixel at an offset from a mark's top-left corner as an upper-case colour name,
        // the same form the palette's colours are compared in.
        const auto at = [&](std::int64_t line, QPoint offset) {
            return image.pixelColor(view.markRect(line).topLeft() + offset).name().toUpper().toStdString();
        };
        // The middle of a mark, inside any outline.
        const QPoint inside(view.markRect(palette).width() / 2, lane::kMarkHeight / 2);
        EXPECT_EQ(at(palette, inside), looks::EventCategoryColour(4, c.scheme));
        // A hollow mark's corner shows the category colour, while its inside shows the base colour
        // behind it.
        EXPECT_EQ(at(hollow, QPoint(0, 0)), looks::EventCategoryColour(8, c.scheme));
        EXPECT_EQ(at(hollow, inside), c.base.name().toUpper().toStdString());
        EXPECT_EQ(at(own, inside), "#123456");
    }
}

// A house keeps its shade in a lane and differs from every house it
// follows or precedes, as on the page: the third house reigns beside the
// second alone and takes the first one's shade; the fourth reigns between
// the second and the first, and takes a third shade.
TEST_F(TimelineViewTest, ReignsAreShadedByHouseAsThePageShadesThem)
{
    FakeTimelineSource small(0, 299);
    small.addRealm("Gondor");
    // Equal digits in `expected` stand for equal shades. Houses 0 1 2 1 3 0 become 0 1 0 1 2 0.
    const std::vector<int> houses = {0, 1, 2, 1, 3, 0};
    const std::string expected = "010120";
    for (std::size_t i = 0; i < houses.size(); ++i)
        small.addReign(0, int(i) * 50, int(i) * 50 + 49, QStringLiteral("Ruler %1").arg(i), houses[i]);
    view.resize(800, 300);
    view.setSource(&small);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The middle row of the reign strip in Gondor's lane.
    const int y = view.laneRect(0).top() + lane::kReignTop + lane::kReignHeight / 2;
    const QImage whole = view.viewport()->grab().toImage();
    std::vector<QColor> shades;
    for (std::size_t i = 0; i < houses.size(); ++i)
        shades.push_back(whole.pixelColor(int(view.xOfYear(double(i) * 50 + 25)), y));
    for (std::size_t i = 0; i < houses.size(); ++i) {
        for (std::size_t j = i + 1; j < houses.size(); ++j)
            EXPECT_EQ(shades[i] == shades[j], expected[i] == expected[j]) << i << " and " << j;
    }
    // Zoomed in on the last reigns, they keep their shades.
    view.setPixelsPerYear(8.0, view.laneArea().left());
    view.setLeftYear(200);
    const QImage zoomed = view.viewport()->grab().toImage();
    EXPECT_EQ(zoomed.pixelColor(int(view.xOfYear(225)), y), shades[4]);
    EXPECT_EQ(zoomed.pixelColor(int(view.xOfYear(275)), y), shades[5]);
}

TEST_F(TimelineViewTest, RisingsAndFallsEndTheLanes)
{
    FakeTimelineSource small(0, 199);
    small.addRealm("Gondor");
    // Arnor exists only from 40 to 150, while Gondor has no bounds.
    small.addRealm("Arnor", 40, 150);
    small.addMark(1, 40, engine::LineKind::Rising, -1);
    small.addMark(1, 150, engine::LineKind::Event, 0, true);
    view.resize(800, 300);
    view.setSource(&small);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.viewport()->grab().toImage();
    const int laneMiddle = view.laneRect(1).top() + lane::kMarkTop + lane::kMarkHeight / 2;
    const int before = int(view.xOfYear(20));
    const int inside = int(view.xOfYear(100));
    const int after = int(view.xOfYear(180));
    // The lane line's colour is taken inside Arnor's years, at the middle of its mark row.
    const QColor lineColour = image.pixelColor(inside, laneMiddle);
    EXPECT_NE(lineColour, image.pixelColor(before, laneMiddle)) << "no lane before the rising";
    EXPECT_NE(lineColour, image.pixelColor(after, laneMiddle)) << "no lane after the fall";
    // Inside their years, both lanes draw their line in the same colour.
    EXPECT_EQ(lineColour, image.pixelColor(inside, view.laneRect(0).top() + lane::kMarkTop + lane::kMarkHeight / 2));
    // At the first column after year 150, the span row shows the palette's Text colour.
    const int fallX = int(std::floor(view.xOfYear(151)));
    EXPECT_EQ(image.pixelColor(fallX, view.laneRect(1).top() + lane::kSpanTop), view.palette().color(QPalette::Text));
}

TEST_F(TimelineViewTest, AgesAreNamedOnTheAxis)
{
    // The world has two ages, with a boundary at year 3000.
    source.ageList = {{0, "First Age"}, {3000, "Second Age"}};
    show();
    view.setPixelsPerYear(1.0, view.laneArea().left());
    view.setLeftYear(2800);
    const QImage image = view.viewport()->grab().toImage();
    const int x = int(std::floor(view.xOfYear(3000)));
    // Age boundaries are drawn down the lanes in the palette's Dark colour.
    const QRgb ageLine = view.palette().color(QPalette::Dark).rgb();
    EXPECT_EQ(image.pixel(x, view.laneRect(1).top() + lane::kSpanTop), ageLine);

    // The names stand on the axis' upper row: the age in force at the left
    // edge, and the new one after its boundary.
    const auto inked = [&](int left, int width) {
        const QRgb background = view.palette().color(QPalette::Window).rgb();
        for (int px = left; px < left + width; ++px) {
            for (int py = 0; py < view.laneArea().top() / 2; ++py) {
                if (image.pixel(px, py) != background && image.pixel(px, py) != ageLine)
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(inked(view.laneArea().left() + 2, 40));
    EXPECT_TRUE(inked(x + 2, 40));
    // From 100 pixels in to 10 pixels before the boundary, no name may be drawn.
    EXPECT_FALSE(inked(view.laneArea().left() + 100, x - view.laneArea().left() - 110));
}

// The axis names years as the world labels them, on round numbers of each
// age: in three ages, "00100 AK" is the year -2901, not a round signed year.
TEST(TimelineAxis, NamesYearsByTheWorldsLabelsOnRoundNumbersOfEachAge)
{
    using engine::Age;
    using engine::Counting;
    // Make returns either a Calendar or a failure, so its success is checked before the result is
    // used. Each age's third and fourth values are its start and its first number: Age of Kings
    // begins at −3000 counting from 1, so −2901 is its year 100.
    const auto threeAges = engine::Calendar::Make({{"Elder Days", "ED", std::nullopt, 1, Counting::Backward},
                                                      {"Age of Kings", "AK", -3000, 1, Counting::Forward},
                                                      {"Age of Embers", "AE", 500, 0, Counting::Forward}});
    ASSERT_TRUE(std::holds_alternative<engine::Calendar>(threeAges));
    struct Case {
        const char* name;
        engine::Calendar calendar;
        int leftYear;
        QStringList ages;  // the abbreviations expected on the axis, in order
    };
    const std::vector<Case> cases = {
        {"two eras", engine::Calendar(), -350, {"BC", "AC"}},
        {"three ages", std::get<engine::Calendar>(threeAges), -3350, {"ED", "AK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::YearLabels labels(c.calendar);
        FakeTimelineSource world(-4000, 1000);
        world.addRealm(QStringLiteral("Gondor"));
        // Only ages with a start give a boundary, so the Elder Days add none.
        for (const Age& age : c.calendar.ages()) {
            if (age.start)
                world.ageList.push_back({int(*age.start), age.name});
        }
        // Labels go through a 16-bit year, which holds this world's −4000 to 1000.
        world.labelOf = [&labels](int year) {
            std::string text;
            labels.appendShortLabel(text, static_cast<std::int16_t>(year));
            return QString::fromStdString(text);
        };
        // The number of a year counts within its own age, so roundness is judged per age.
        world.numberOf = [&c](int year) { return c.calendar.numberIn(c.calendar.ageOf(year), year); };
        TimelineView view;
        view.resize(800, 300);
        view.setSource(&world);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setPixelsPerYear(1.0, view.laneArea().left());
        view.setLeftYear(c.leftYear);

        const QStringList shown = view.axisLabels();
        ASSERT_GE(shown.size(), 4) << shown.join(QLatin1Char('|')).toStdString();
        // Each label must be five digits, a space and a two-letter age.
        const QRegularExpression form(QStringLiteral("^(\\d{5}) ([A-Z]{2})$"));
        QStringList ages;
        std::vector<long long> numbers;
        for (const QString& label : shown) {
            const QRegularExpressionMatch match = form.match(label);
            ASSERT_TRUE(match.hasMatch()) << label.toStdString();
            numbers.push_back(match.captured(1).toLongLong());
            // Runs of one age collapse, so `ages` lists each age once, in the order they appear.
            if (ages.isEmpty() || ages.back() != match.captured(2))
                ages.append(match.captured(2));
        }
        EXPECT_EQ(ages, c.ages) << shown.join(QLatin1Char('|')).toStdString();
        // A round step of 1-2-5 that keeps labels apart at a pixel a year.
        const long long step = std::abs(numbers[1] - numbers[0]);
        EXPECT_TRUE(step == 100 || step == 200 || step == 500) << step;
        // Every shown number must be a multiple of the step within its own age.
        for (const long long number : numbers)
            EXPECT_EQ(number % step, 0) << shown.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(TimelineViewTest, NoSourceOrAnEmptyWorldDrawsAndWalksNothing)
{
    // No source is set, so painting and keys must cope with nothing.
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    key(Qt::Key_Right);
    // Grabbing forces a paint.
    view.viewport()->grab();
    EXPECT_FALSE(view.focusedLine());

    // A one-year world with no realms.
    FakeTimelineSource empty(5, 5);
    view.setSource(&empty);
    key(Qt::Key_Right);
    wheel(QPoint(200, 100), 2);
    view.viewport()->grab();
    EXPECT_FALSE(view.focusedLine());

    FakeTimelineSource oneYear(5, 5);
    oneYear.addRealm("Gondor");
    // A single mark in the world's only year.
    const std::int64_t line = oneYear.addMark(0, 5);
    view.setSource(&oneYear);
    key(Qt::Key_Right);
    EXPECT_EQ(view.focusedLine(), line);
    EXPECT_TRUE(view.laneArea().contains(view.markRect(line)));
    // Removing the source also clears the focus.
    view.setSource(nullptr);
    EXPECT_FALSE(view.focusedLine());
    view.viewport()->grab();
}

} // namespace
