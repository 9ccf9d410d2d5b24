/*
 * Maps years and realms onto viewport pixels through ViewGeometry, and turns what a TimelineSource
 * answers for the part in view into the rectangles of a Frame. LayOutFrame asks the source for
 * each visible realm's lane, reigns and bucketed marks, then for the lasting events across those
 * lanes, and thins out work that would land on pixels already taken. ReignShades keeps, per realm,
 * the house shades worked out over the whole line of rulers, so a reign's shade does not depend on
 * what is in view; these stay cached until clear(). Frame::placeAt and findMark then answer
 * questions about the laid out rectangles.
 */
#include "timeline_view/timeline_frame.h"

#include "looks/house_shades.h"
#include "looks/year_steps.h"

#include <algorithm>
#include <cmath>

namespace timeline {

namespace {

// Coordinates far outside the viewport are brought to just outside it, so
// that a span of 18,000 years at a high zoom stays within int.
int ClampX(double x, const ViewGeometry& g)
{
    // Both bounds lie four pixels outside the lanes, so a bar cut by either edge ends off screen
    // and never shows a false end there.
    return static_cast<int>(std::floor(std::clamp(x, g.laneLeft - 4.0, g.width + 4.0)));
}

// The columns a run of years from..to takes, at least one pixel wide.
std::pair<int, int> Columns(const ViewGeometry& g, int from, int to)
{
    const int left = ClampX(g.xOf(from), g);
    // Year `to` ends where year to + 1 begins. Example: at 0.25 pixels per year with year 8 at x =
    // 102, years 8..9 run from 102 to 102.5; both floor to 102, so right is raised to 103.
    const int right = std::max(left + 1, ClampX(g.xOf(double(to) + 1.0), g));
    return {left, right};
}

} // namespace

int ViewGeometry::realmAt(int y) const
{
    // Rows above axisHeight belong to the axis, not to any lane.
    if (y < axisHeight)
        return -1;
    // Example: axisHeight 40, scrollY 10, y 75 gives (75 - 40 + 10) / 30 = 1, the second lane.
    const int realm = (y - axisHeight + scrollY) / lane::kHeight;
    return realm < realmCount ? realm : -1;
}

int ViewGeometry::bucket() const
{
    // Example: at 0.5 pixels per year a bucket must cover at least 6 years, and the step chosen is
    // a round one no smaller than that.
    return looks::YearStepOfAtLeast(kMarkPitch / pixelsPerYear);
}

int ViewGeometry::bucketStart(int year, int bucketYears) const
{
    // long long keeps year - firstYear from overflowing int; the second branch rounds negative
    // offsets down, where plain division would round toward zero. Example: firstYear -500, bucket
    // 10, year -513 gives offset -13, start -20, result -520.
    const long long offset = static_cast<long long>(year) - firstYear;
    const long long start = offset >= 0 ? offset / bucketYears * bucketYears
                                        : -((-offset + bucketYears - 1) / bucketYears) * bucketYears;
    return static_cast<int>(firstYear + start);
}

int ViewGeometry::firstVisibleRealm() const
{
    // A partly scrolled-off lane still counts as visible.
    return std::max(0, scrollY / lane::kHeight);
}

int ViewGeometry::lastVisibleRealm() const
{
    // No rows are left for lanes, so first - 1 makes the range empty.
    if (height <= axisHeight)
        return firstVisibleRealm() - 1;
    // The realm under the last row, height - 1. Example: scrollY 0, height 100, axisHeight 40
    // gives 59 / 30 = 1.
    return std::min(realmCount - 1, (scrollY + height - axisHeight - 1) / lane::kHeight);
}

int ViewGeometry::firstVisibleYear() const
{
    const double year = std::floor(yearAt(laneLeft));
    // The upper bound lastYear + 1 lets a view scrolled wholly past the world's end give first >
    // last.
    return static_cast<int>(std::clamp(year, double(firstYear), double(lastYear) + 1.0));
}

int ViewGeometry::lastVisibleYear() const
{
    if (width <= laneLeft)
        return firstVisibleYear() - 1;
    const double year = std::floor(yearAt(width - 1));
    // The lower bound firstYear - 1 does the same for a view wholly before the world's start.
    return static_cast<int>(std::clamp(year, double(firstYear) - 1.0, double(lastYear)));
}

QRect MarkRect(const ViewGeometry& g, int bucket, int realm, int year)
{
    const double cell = g.pixelsPerYear;
    // A bucket wider than a year, or a year thinner than 4 pixels, gets the 3-pixel mark;
    // otherwise one pixel less than the year, at most 10. Example: 8 pixels per year gives 7.
    const int width = bucket > 1 ? int(kMarkPitch) : std::clamp(int(cell) - 1, int(kMarkPitch), 10);
    // The mark is centred in its year's cell. Example: 20 pixels per year gives width 10, placed 5
    // pixels in.
    const double left = g.xOf(year) + std::max(0.0, (cell - width) / 2.0);
    return QRect(ClampX(left, g), g.laneY(realm) + lane::kMarkTop, width, lane::kMarkHeight);
}

int ReignShades::shadeOf(const TimelineSource& source, int realm, const Reign& reign)
{
    // Realms are added on demand, and left unknown until first asked.
    if (realms_.size() <= std::size_t(realm))
        realms_.resize(std::size_t(realm) + 1);
    Realm& known = realms_[std::size_t(realm)];
    if (!known.known) {
        std::vector<Reign> all;
        // The whole world's reigns, not just those in view, so shades match however the view is
        // panned.
        source.reigns(realm, source.firstYear(), source.lastYear(), all);
        std::vector<int> houses;
        for (const Reign& each : all) {
            known.lines.push_back(each.line);
            houses.push_back(each.house);
        }
        known.shades = looks::HouseShades(houses);
        known.known = true;
    }
    // A realm's reigns come in order, and so do their crowning lines; a frame
    // asks for them in that order, most often the one after the last asked.
    std::size_t at = known.next;
    // When the remembered place does not hold this reign, lower_bound searches all of them, which
    // needs the lines in ascending order.
    if (at >= known.lines.size() || known.lines[at] != reign.line)
        at = std::size_t(std::lower_bound(known.lines.begin(), known.lines.end(), reign.line) - known.lines.begin());
    // A reign not among those the source gave for the whole world gets shade 0.
    if (at >= known.lines.size() || known.lines[at] != reign.line)
        return 0;
    known.next = at + 1;
    return known.shades[at];
}

void LayOutFrame(const TimelineSource& source, const ViewGeometry& g, const std::optional<LinePlace>& focused,
                 ReignShades& shades, Frame& frame)
{
    frame.geometry = g;
    frame.bucket = g.bucket();
    frame.fromYear = g.firstVisibleYear();
    frame.toYear = g.lastVisibleYear();
    frame.firstRealm = g.firstVisibleRealm();
    frame.lastRealm = g.lastVisibleRealm();
    // Clearing keeps each vector's capacity for the next frame.
    frame.lanes.clear();
    frame.reigns.clear();
    frame.spans.clear();
    frame.marks.clear();
    // Nothing is in view: the frame keeps its ranges and empty vectors.
    if (frame.fromYear > frame.toYear || frame.firstRealm > frame.lastRealm)
        return;

    std::vector<Mark> marks;
    std::vector<Reign> reigns;
    const int from = frame.fromYear;
    const int to = frame.toYear;
    // Marks are asked from the start of the bucket holding the first visible year, so a bucket cut
    // by the left edge yields the same mark as when fully in view.
    const int markFrom = std::max(g.firstYear, g.bucketStart(from, frame.bucket));
    for (int realm = frame.firstRealm; realm <= frame.lastRealm; ++realm) {
        const int y = g.laneY(realm);
        const YearRange years = source.realmYears(realm);
        DrawnLane drawnLane;
        drawnLane.realm = realm;
        drawnLane.rect = QRect(0, y, g.width, lane::kHeight);
        if (years.from <= to && years.to >= from) {
            // Clipping to one year beyond each edge lets the bar run off screen while keeping a
            // far-away start or end out of the pixel arithmetic.
            const auto [left, right] = Columns(g, std::max(years.from, from - 1), std::min(years.to, to + 1));
            drawnLane.years = QRect(left, y, right - left, lane::kHeight);
        }
        drawnLane.rises = years.from > g.firstYear;
        drawnLane.falls = years.to < g.lastYear;
        frame.lanes.push_back(drawnLane);

        reigns.clear();
        source.reigns(realm, from, to, reigns);
        // The right edge of the last reign drawn in this lane.
        int lastColumn = -1;
        for (Reign& reign : reigns) {
            auto [left, right] = Columns(g, std::max(reign.from, from - 1), std::min(reign.to, to + 1));
            // A reign narrower than a pixel whose pixel is taken adds nothing.
            if (left < lastColumn) {
                // Example: the previous reign took columns 100..101 (lastColumn 101); a reign at
                // 100..101 is covered and skipped, one at 100..104 is trimmed to 101..104.
                if (right <= lastColumn)
                    continue;
                left = lastColumn;
            }
            lastColumn = right;
            // Shades are asked only for drawn reigns; shadeOf's search finds them past any that
            // were skipped.
            const int shade = shades.shadeOf(source, realm, reign);
            // The reign can be moved out: the vector is cleared before the next realm.
            frame.reigns.push_back({QRect(left, y + lane::kReignTop, right - left, lane::kReignHeight), realm,
                                    std::move(reign), shade});
        }

        marks.clear();
        // The source answers one mark per bucket of frame.bucket years.
        source.marks(realm, markFrom, to, frame.bucket, marks);
        for (const Mark& mark : marks)
            frame.marks.push_back({MarkRect(g, frame.bucket, realm, mark.year), realm, mark});
    }

    std::vector<Span> spans;
    source.spansInLanes(frame.firstRealm, frame.lastRealm, from, to, spans);
    const int top = g.axisHeight;
    // Zoomed out, many short events share a column of a lane; the first one
    // drawn there stands for the rest (its line is still found through the
    // marks).
    std::vector<int> laneColumn(std::size_t(frame.lastRealm - frame.firstRealm + 1), -1);
    // Each visible realm's slot in laneColumn holds the last column used by an event bar.
    for (const Span& span : spans) {
        const auto [left, right] = Columns(g, std::max(span.from, from - 1), std::min(span.to, to + 1));
        // A partner of -1, or a realm out of view, is skipped by the range check.
        for (const int realm : {span.realm, span.partner}) {
            if (realm < frame.firstRealm || realm > frame.lastRealm)
                continue;
            int& taken = laneColumn[std::size_t(realm - frame.firstRealm)];
            // Example: a bar over 118..120 sets taken to 120, so a later one-pixel bar at 120 is
            // dropped.
            if (right - left == 1 && left == taken)
                continue;
            taken = right - 1;
            frame.spans.push_back(
                {QRect(left, g.laneY(realm) + lane::kSpanTop, right - left, lane::kSpanHeight), span, false});
        }
        // The link is drawn only when the event's start is in view, and also when its one-pixel
        // bar was dropped above.
        if (span.partner >= 0 && span.from >= from) {
            // The link joins the two lanes' bars where the event begins.
            const int upper = std::min(span.realm, span.partner);
            const int lower = std::max(span.realm, span.partner);
            // The link is clipped to the lanes' rows, below the axis and above the bottom.
            const int y0 = std::max(top, g.laneY(upper) + lane::kSpanTop);
            const int y1 = std::min(g.height, g.laneY(lower) + lane::kSpanTop + lane::kSpanHeight);
            if (y1 > y0)
                frame.spans.push_back({QRect(left, y0, 1, y1 - y0), span, true});
        }
    }

    // The focused mark is added last, so it is drawn on top and wins ties in placeAt.
    if (focused && !frame.findMark(focused->mark.line) && focused->realm >= frame.firstRealm
        && focused->realm <= frame.lastRealm && focused->mark.year >= from && focused->mark.year <= to)
        frame.marks.push_back({MarkRect(g, frame.bucket, focused->realm, focused->mark.year), focused->realm,
                               focused->mark});
}

std::optional<LinePlace> Frame::placeAt(QPoint point) const
{
    const DrawnMark* nearest = nullptr;
    int nearestDistance = 0;
    for (const DrawnMark& drawn : marks) {
        // Two pixels of slack on each side make thin marks easier to hit.
        if (!drawn.rect.adjusted(-2, -2, 2, 2).contains(point))
            continue;
        // Of two marks as near, the one drawn later (on top) wins.
        const int distance = std::abs(drawn.rect.center().x() - point.x());
        if (!nearest || distance <= nearestDistance) {
            nearest = &drawn;
            nearestDistance = distance;
        }
    }
    if (nearest)
        return LinePlace{nearest->realm, nearest->mark};
    // In reverse, so the bar drawn last, which is on top, is found first.
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        if (!it->link && it->rect.adjusted(0, -1, 0, 1).contains(point)) {
            const Mark start{it->span.from, engine::LineKind::Event, it->span.category, it->span.line, false};
            // An event between realms has bars in two lanes, so the realm is the one under the
            // point.
            return LinePlace{geometry.realmAt(point.y()), start};
        }
    }
    for (const DrawnReign& drawn : reigns) {
        if (drawn.rect.contains(point))
            return LinePlace{drawn.realm, Mark{drawn.reign.from, engine::LineKind::Event, -1, drawn.reign.line, false}};
    }
    return std::nullopt;
}

const DrawnMark* Frame::findMark(std::int64_t line) const
{
    // A linear scan; the first mark with that line is given.
    for (const DrawnMark& drawn : marks) {
        if (drawn.mark.line == line)
            return &drawn;
    }
    return nullptr;
}

} // namespace timeline
