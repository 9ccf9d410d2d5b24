#pragma once

#include "timeline_view/timeline_source.h"

#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

namespace timeline {

// How a lane is divided, top to bottom: the marks, the lasting events, then
// the reigns as a band under them.
namespace lane {
inline constexpr int kHeight = 30;
inline constexpr int kMarkTop = 3;
inline constexpr int kMarkHeight = 10;
inline constexpr int kSpanTop = 15;
inline constexpr int kSpanHeight = 4;
inline constexpr int kReignTop = 21;
inline constexpr int kReignHeight = 7;
} // namespace lane

// Marks closer than this many pixels share a bucket: the source is asked for
// one mark per bucket.
inline constexpr double kMarkPitch = 3.0;

// Where the years and the lanes fall in the viewport. Year y takes the
// columns from xOf(y) to xOf(y + 1); realm r's lane starts at laneY(r).
struct ViewGeometry {
    int firstYear = 0;
    int lastYear = 0;
    int realmCount = 0;
    double pixelsPerYear = 1.0;
    double leftYear = 0.0;   // the year at the lanes' left edge
    int laneLeft = 0;        // the lanes' left edge (the realm names are before it)
    int axisHeight = 0;      // the lanes' top edge (the axis is above it)
    int width = 0;           // the viewport's size
    int height = 0;
    int scrollY = 0;         // pixels of lanes scrolled off the top

    double xOf(double year) const { return laneLeft + (year - leftYear) * pixelsPerYear; }
    double yearAt(double x) const { return leftYear + (x - laneLeft) / pixelsPerYear; }
    int laneY(int realm) const { return axisHeight + realm * lane::kHeight - scrollY; }
    // The realm whose lane holds viewport row y, or -1.
    int realmAt(int y) const;

    // Years per bucket: the smallest round step (looks::YearStepOfAtLeast)
    // that keeps buckets kMarkPitch pixels apart; a small zoom seldom changes
    // which marks are shown.
    int bucket() const;
    // The first year of the bucket that holds `year` (buckets count from the
    // world's first year, so that panning does not move them).
    int bucketStart(int year, int bucket) const;

    // What is in view; an empty range (first > last) when nothing is.
    int firstVisibleRealm() const;
    int lastVisibleRealm() const;
    int firstVisibleYear() const;
    int lastVisibleYear() const;
};

struct DrawnLane {
    int realm = 0;
    QRect rect;             // the whole lane, names column included
    QRect years;            // the part of the lane its realm lives in
    bool rises = false;     // begins after the world's first year
    bool falls = false;     // ends before the world's last year
};

struct DrawnMark {
    QRect rect;
    int realm = 0;
    Mark mark;
};

// A lasting event in one lane, or the link between the two lanes of an event
// between realms.
struct DrawnSpan {
    QRect rect;
    Span span;
    bool link = false;
};

struct DrawnReign {
    QRect rect;
    int realm = 0;
    Reign reign;
    int shade = 0;          // its house's shade (looks::HouseShades)
};

// The shade of each reign: looks::HouseShades over its realm's whole line of
// rulers, asked of the source the first time one of the realm's reigns is
// laid out.
class ReignShades {
public:
    void clear() { realms_.clear(); }
    int shadeOf(const TimelineSource& source, int realm, const Reign& reign);

private:
    struct Realm {
        bool known = false;
        std::vector<std::int64_t> lines;  // the crowning lines, in order
        std::vector<std::uint8_t> shades;
        std::size_t next = 0;  // the place after the reign asked last
    };
    std::vector<Realm> realms_;
};

// The visible part of a world, laid out: what the source answered for the
// lanes and years in view, with the rectangles they are drawn in.
struct Frame {
    ViewGeometry geometry;
    int bucket = 1;
    int fromYear = 0;
    int toYear = -1;
    int firstRealm = 0;
    int lastRealm = -1;
    std::vector<DrawnLane> lanes;
    std::vector<DrawnReign> reigns;
    std::vector<DrawnSpan> spans;
    std::vector<DrawnMark> marks;

    // The line under viewport point `point`: a mark first, then a lasting
    // event, then a reign; a lasting event or a reign is placed at its start.
    std::optional<LinePlace> placeAt(QPoint point) const;
    const DrawnMark* findMark(std::int64_t line) const;
};

// Lays out what `geometry` shows of `source` into `frame` (whose vectors are
// reused). A focused line is placed even where its bucket shows another.
void LayOutFrame(const TimelineSource& source, const ViewGeometry& geometry,
                 const std::optional<LinePlace>& focused, ReignShades& shades, Frame& frame);

// Where the mark of a line at `year` in `realm`'s lane is drawn.
QRect MarkRect(const ViewGeometry& geometry, int bucket, int realm, int year);

} // namespace timeline
