/*
 * Paints a Frame laid out by LayOutFrame, using TimelineColours derived from the widget's palette
 * and the source's own category and realm colours. PaintFrame draws in a fixed order: background
 * and lane tints, age lines, reigns, lasting events, marks, the rise and fall signs, the focus
 * ring, then the names column and the axis over everything, which hides whatever the lanes spilled
 * under them. AxisTicks chooses which years get labels, one age stretch at a time, and PaintAxis
 * uses it for its lower row. Every walk over `ages` uses upper_bound on year, so the list must be
 * in ascending order of year.
 */
#include "timeline_view/timeline_painter.h"

#include "looks/category_palette.h"
#include "looks/house_shades.h"
#include "looks/year_steps.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace timeline {

namespace {

QColor Colour(std::string_view hex)
{
    // The hex text is read as Latin-1 by QColor's string parsing.
    return QColor(QLatin1StringView(hex.data(), qsizetype(hex.size())));
}

// Two thirds of `colour` over `base`, opaque.
QColor Mixed(const QColor& colour, const QColor& base)
{
    // Example: red 255 over a base of 0 gives (510 + 0) / 3 = 170.
    return QColor((2 * colour.red() + base.red()) / 3, (2 * colour.green() + base.green()) / 3,
                  (2 * colour.blue() + base.blue()) / 3);
}


void PaintAgeLines(QPainter& painter, const Frame& frame, const std::vector<AgeMark>& ages,
                   const TimelineColours& colours)
{
    const ViewGeometry& g = frame.geometry;
    // The first boundary after fromYear; a boundary exactly at fromYear is not drawn.
    auto it = std::upper_bound(ages.begin(), ages.end(), frame.fromYear,
                               [](int year, const AgeMark& age) { return year < age.year; });
    int lastX = -1;
    for (; it != ages.end() && it->year <= frame.toYear; ++it) {
        const int x = int(std::floor(g.xOf(it->year)));
        // Boundaries falling in the same column are drawn once.
        if (x == lastX)
            continue;
        lastX = x;
        painter.fillRect(QRect(x, g.axisHeight, 1, g.height - g.axisHeight), colours.ageLine);
    }
}

void PaintAxis(QPainter& painter, const Frame& frame, const TimelineSource& source,
               const std::vector<AgeMark>& ages, const TimelineColours& colours)
{
    const ViewGeometry& g = frame.geometry;
    const QFontMetrics metrics = painter.fontMetrics();
    // The axis splits into an upper row for ages and a lower row for years.
    const int row = g.axisHeight / 2;
    painter.fillRect(QRect(0, 0, g.width, g.axisHeight), colours.window);
    painter.fillRect(QRect(0, g.axisHeight - 1, g.width, 1), colours.laneLine);
    // The clip keeps axis text out of the space above the names column.
    painter.setClipRect(QRect(g.laneLeft, 0, g.width - g.laneLeft, g.axisHeight));

    // Ages on the upper row: the age in force at the left edge, then each
    // boundary in view, a name where it does not cover the one before.
    painter.setPen(colours.text);
    auto it = std::upper_bound(ages.begin(), ages.end(), frame.fromYear,
                               [](int year, const AgeMark& age) { return year < age.year; });
    int freeFrom = g.laneLeft;
    if (it != ages.begin()) {
        // The age just before the first boundary in view is the one in force at the left edge.
        const AgeMark& current = *std::prev(it);
        // Its name starts at its own boundary when that is in view, else 3 pixels inside the
        // lanes' edge.
        const int x = std::max(g.laneLeft, int(std::floor(g.xOf(current.year)))) + 3;
        painter.drawText(QRect(x, 0, g.width - x, row), Qt::AlignLeft | Qt::AlignVCenter, current.name);
        // An 8-pixel gap is kept after each name before the next may start.
        freeFrom = x + metrics.horizontalAdvance(current.name) + 8;
    }
    for (; it != ages.end() && it->year <= frame.toYear; ++it) {
        const int x = int(std::floor(g.xOf(it->year)));
        painter.fillRect(QRect(x, 0, 1, g.axisHeight), colours.ageLine);
        // The boundary line is still drawn; only the name is skipped when it would overlap.
        if (x + 3 < freeFrom)
            continue;
        painter.drawText(QRect(x + 3, 0, g.width - x, row), Qt::AlignLeft | Qt::AlignVCenter, it->name);
        freeFrom = x + 3 + metrics.horizontalAdvance(it->name) + 8;
    }

    // Years on the lower row.
    painter.setPen(colours.dimText);
    for (const AxisTick& tick : AxisTicks(frame, source, ages, metrics)) {
        const int x = int(std::floor(g.xOf(tick.year)));
        // A 4-pixel tick ending just above the axis's bottom line.
        painter.fillRect(QRect(x, g.axisHeight - 5, 1, 4), colours.dimText);
        painter.drawText(QRect(x + 3, row, metrics.horizontalAdvance(tick.label) + 8, g.axisHeight - row - 2),
                         Qt::AlignLeft | Qt::AlignVCenter, tick.label);
    }
    // The clip is lifted, since PaintFrame draws nothing more after the axis.
    painter.setClipping(false);
}

void PaintNames(QPainter& painter, const Frame& frame, const TimelineSource& source,
                const TimelineColours& colours)
{
    const ViewGeometry& g = frame.geometry;
    // Drawn after the lanes, so bars clamped up to 4 pixels left of laneLeft are covered.
    painter.fillRect(QRect(0, g.axisHeight, g.laneLeft, g.height - g.axisHeight), colours.window);
    painter.fillRect(QRect(g.laneLeft - 1, g.axisHeight, 1, g.height - g.axisHeight), colours.laneLine);
    const QFontMetrics metrics = painter.fontMetrics();
    painter.setPen(colours.text);
    for (const DrawnLane& drawn : frame.lanes) {
        // A realm of a map has a band of its colour before its name.
        const QString colour = source.realmColour(drawn.realm);
        // An empty colour means no band.
        if (!colour.isEmpty())
            painter.fillRect(QRect(0, drawn.rect.top() + 2, 4, lane::kHeight - 4), QColor::fromString(colour));
        // The name box leaves 6 pixels on each side of the column.
        const QRect box(6, drawn.rect.top(), g.laneLeft - 12, lane::kHeight);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(source.realmName(drawn.realm), Qt::ElideRight, box.width()));
    }
}

} // namespace

TimelineColours TimelineColours::For(const QPalette& palette, const TimelineSource* source)
{
    // A base colour darker than middle lightness picks the dark scheme.
    const bool dark = palette.color(QPalette::Base).lightness() < 128;
    const auto scheme = dark ? looks::ColourScheme::Dark : looks::ColourScheme::Light;
    TimelineColours c;
    // At least kPaletteSize entries, so eventColour's fallback index always stays inside events.
    const int categories = std::max(source ? source->categoryCount() : 0, looks::kPaletteSize);
    for (int i = 0; i < categories; ++i) {
        // Categories beyond the source's own, or with no source, pass an empty colour and get the
        // scheme's look.
        const QString own = source && i < source->categoryCount() ? source->categoryColour(i) : QString();
        const looks::CategoryLook look = looks::EventCategoryLook(i, own, scheme);
        c.events.push_back(Colour(look.colour));
        c.hollow.push_back(look.shape == looks::CategoryShape::Hollow);
    }
    const auto kindColour = [&](engine::LineKind kind) { return Colour(looks::LineKindColour(kind, scheme)); };
    c.beginning = kindColour(engine::LineKind::Beginning);
    c.rising = kindColour(engine::LineKind::Rising);
    c.current = kindColour(engine::LineKind::Current);
    c.pinned = kindColour(engine::LineKind::Pinned);
    c.crowning = kindColour(engine::LineKind::Crowning);
    c.reignEnd = kindColour(engine::LineKind::ReignEnd);
    c.base = palette.color(QPalette::Base);
    c.alternateBase = palette.color(QPalette::AlternateBase);
    c.window = palette.color(QPalette::Window);
    c.text = palette.color(QPalette::Text);
    c.dimText = palette.color(QPalette::PlaceholderText);
    c.laneLine = palette.color(QPalette::Mid);
    c.ageLine = palette.color(QPalette::Dark);
    c.focus = palette.color(QPalette::Highlight);
    // The text's colour over the base, opaque, as strongly as the page lays
    // it over its background.
    for (const int percent : looks::kHouseShadePercent) {
        // Example: text 0, base 255 and 40 percent give 255 + (0 - 255) * 40 / 100 = 153.
        const auto over = [&](int text, int base) { return base + (text - base) * percent / 100; };
        c.houses.push_back(QColor(over(c.text.red(), c.base.red()), over(c.text.green(), c.base.green()),
                                  over(c.text.blue(), c.base.blue())));
    }
    return c;
}

QColor TimelineColours::eventColour(int category) const
{
    // Negative categories, as placeAt gives reigns, use the text colour.
    if (category < 0)
        return text;
    // events holds at least kPaletteSize entries, so the modulo index is always valid.
    return std::size_t(category) < events.size() ? events[std::size_t(category)]
                                                  : events[std::size_t(category % looks::kPaletteSize)];
}

bool TimelineColours::eventHollow(int category) const
{
    if (category < 0)
        return false;
    if (std::size_t(category) < hollow.size())
        return hollow[std::size_t(category)];
    // Past the known categories the shape is looked up by category alone.
    return looks::EventCategoryShape(category) == looks::CategoryShape::Hollow;
}

QColor TimelineColours::markColour(const Mark& mark) const
{
    // Kinds with their own colour return it; an Event falls through to its category's colour.
    switch (mark.kind) {
    case engine::LineKind::Beginning:
        return beginning;
    case engine::LineKind::Current:
        return current;
    case engine::LineKind::Pinned:
        return pinned;
    case engine::LineKind::Rising:
        return rising;
    case engine::LineKind::Crowning:
        return crowning;
    case engine::LineKind::ReignEnd:
        return reignEnd;
    case engine::LineKind::Event:
        break;
    }
    return eventColour(mark.category);
}

std::vector<AxisTick> AxisTicks(const Frame& frame, const TimelineSource& source, const std::vector<AgeMark>& ages,
                                const QFontMetrics& metrics)
{
    std::vector<AxisTick> ticks;
    const ViewGeometry& g = frame.geometry;
    if (frame.fromYear > frame.toYear)
        return ticks;
    // Labels keep one width, but letters differ: the wider of the two ends.
    const int labelWidth = std::max(metrics.horizontalAdvance(source.yearLabel(frame.fromYear)),
                                    metrics.horizontalAdvance(source.yearLabel(frame.toYear)));
    // The step in years must leave room for a label plus 16 pixels. Example: a 60-pixel label at 2
    // pixels per year needs at least 38 years.
    const int step = looks::YearStepOfAtLeast((labelWidth + 16) / g.pixelsPerYear);
    int freeFrom = g.laneLeft;
    // An age's years are numbered in steps of one, forward or backward: in
    // each stretch of one age, the first round number is found and the rest
    // follow a step apart.
    auto next = std::upper_bound(ages.begin(), ages.end(), frame.fromYear,
                                 [](int year, const AgeMark& age) { return year < age.year; });
    // Each pass covers one age's stretch [first, last] within the view; freeFrom carries over, so
    // labels never overlap across stretches.
    for (long long first = frame.fromYear; first <= frame.toYear;) {
        // The stretch ends the year before the next boundary in view, or at the last visible year.
        const long long last = next != ages.end() && next->year <= frame.toYear ? next->year - 1LL : frame.toYear;
        const long long number = source.yearNumber(int(first));
        // An age numbered backward has its second year's number smaller than its first's; a
        // one-year stretch counts as forward.
        const bool backward = last > first && source.yearNumber(int(first + 1)) < number;
        // The remainder made non-negative. Example: number -7 and step 10 give 3.
        const long long rest = (number % step + step) % step;
        // Forward, skip to the next multiple of step; backward, numbers fall by one a year, so
        // skip `rest` years. Example: step 10, number 1234 gives year first + 6 (1240) forward,
        // first + 4 (1230) backward.
        for (long long year = first + (backward ? rest : (step - rest) % step); year <= last; year += step) {
            const int x = int(std::floor(g.xOf(double(year))));
            // A tick left of the lanes, or whose label would run into the previous one, is left
            // out.
            if (x < g.laneLeft - 1 || x + 3 < freeFrom)
                continue;
            AxisTick& tick = ticks.emplace_back();
            tick.year = int(year);
            tick.label = source.yearLabel(tick.year);
            freeFrom = x + 3 + metrics.horizontalAdvance(tick.label) + 8;
        }
        // The next stretch starts after this one's end, with the following boundary.
        first = last + 1;
        if (next != ages.end())
            ++next;
    }
    return ticks;
}

void PaintFrame(QPainter& painter, const Frame& frame, const TimelineSource& source,
                const std::vector<AgeMark>& ages, const TimelineColours& colours,
                std::optional<std::int64_t> focusedLine, bool hasFocus)
{
    const ViewGeometry& g = frame.geometry;
    painter.fillRect(QRect(0, 0, g.width, g.height), colours.base);

    for (const DrawnLane& drawn : frame.lanes) {
        // Odd realms get the alternate base, striping the lanes.
        if (drawn.realm % 2 == 1)
            painter.fillRect(drawn.rect, colours.alternateBase);
        // A realm of a map: its years tinted with its colour.
        if (const QString colour = source.realmColour(drawn.realm); !colour.isEmpty() && !drawn.years.isEmpty()) {
            QColor tint = QColor::fromString(colour);
            // The tint is light enough to keep the reigns and marks drawn over it readable.
            tint.setAlpha(56);
            painter.fillRect(QRect(drawn.years.left(), drawn.rect.top(), drawn.years.width(), drawn.rect.height()),
                             tint);
        }
        // A 1-pixel line through the middle of the marks' row, 8 pixels below the lane's top.
        if (!drawn.years.isEmpty())
            painter.fillRect(QRect(drawn.years.left(), drawn.rect.top() + lane::kMarkTop + lane::kMarkHeight / 2,
                                   drawn.years.width(), 1),
                             colours.laneLine);
    }
    PaintAgeLines(painter, frame, ages, colours);

    // Reigns narrower than a house's shade can show are filled as one run.
    QRect run;
    // Fills the pending run with the first house shade and starts a new one.
    const auto flush = [&] {
        if (!run.isNull())
            painter.fillRect(run, colours.houses.front());
        run = QRect();
    };
    for (const DrawnReign& drawn : frame.reigns) {
        if (drawn.rect.width() < 3) {
            // Touching or overlapping narrow reigns in the same row join the run; QRect's right()
            // is left + width - 1, hence the + 1.
            if (!run.isNull() && run.top() == drawn.rect.top() && run.right() + 1 >= drawn.rect.left()) {
                run.setRight(std::max(run.right(), drawn.rect.right()));
                continue;
            }
            flush();
            run = drawn.rect;
            continue;
        }
        // The run is flushed first, so it stays below the wider reign drawn after it.
        flush();
        // Taken modulo the number of shades, so any shade value maps to a colour.
        painter.fillRect(drawn.rect, colours.houses[std::size_t(drawn.shade) % colours.houses.size()]);
        // A gap before each reign wide enough to show one.
        if (drawn.rect.width() >= 4)
            painter.fillRect(QRect(drawn.rect.left(), drawn.rect.top(), 1, drawn.rect.height()), colours.base);
    }
    flush();
    // Every fill is opaque: the raster engine fills opaque rectangles
    // directly, where a translucent one is blended span by span (and a tall
    // one handed to worker threads).
    for (const DrawnSpan& drawn : frame.spans) {
        const QColor colour = colours.eventColour(drawn.span.category);
        // Links are drawn at two thirds strength, lighter than the bars they join.
        painter.fillRect(drawn.rect, drawn.link ? Mixed(colour, colours.base) : colour);
    }

    for (const DrawnMark& drawn : frame.marks) {
        const QColor colour = colours.markColour(drawn.mark);
        const bool hollow = drawn.mark.kind == engine::LineKind::Event && colours.eventHollow(drawn.mark.category);
        // A hollow mark keeps a 1-pixel border once its inside is filled with the base.
        painter.fillRect(drawn.rect, colour);
        // An outline as two fills: cheaper than stroking.
        if (hollow)
            painter.fillRect(drawn.rect.adjusted(1, 1, -1, -1), colours.base);
    }

    // Where a lane begins after the world's first year its realm rose; where
    // it ends before the last, its realm fell.
    painter.setPen(Qt::NoPen);
    for (const DrawnLane& drawn : frame.lanes) {
        if (drawn.years.isEmpty())
            continue;
        const int top = drawn.rect.top();
        // A triangle 10 pixels wide at the event bars' top, pointing up to the marks' top, centred
        // on where the realm begins; drawn only when that is within the lanes.
        if (drawn.rises && drawn.years.left() >= g.laneLeft) {
            const int x = drawn.years.left();
            painter.setBrush(colours.rising);
            painter.drawPolygon(QPolygon({QPoint(x - 5, top + lane::kSpanTop), QPoint(x + 5, top + lane::kSpanTop),
                                          QPoint(x, top + lane::kMarkTop)}));
        }
        if (drawn.falls && drawn.years.right() < g.width) {
            // Just after the realm's last column.
            const int x = drawn.years.right() + 1;
            // From one pixel above the marks down to the reigns' bottom: 21 + 7 - 3 + 1 = 26
            // pixels.
            painter.fillRect(QRect(x, top + lane::kMarkTop - 1, 2, lane::kReignTop + lane::kReignHeight - lane::kMarkTop + 1),
                             colours.text);
        }
    }
    painter.setBrush(Qt::NoBrush);

    if (focusedLine) {
        if (const DrawnMark* drawn = frame.findMark(*focusedLine)) {
            // A 2-pixel ring in the highlight colour when the widget has focus, otherwise in the
            // text colour.
            painter.setPen(QPen(hasFocus ? colours.focus : colours.text, 2));
            painter.drawRect(drawn->rect.adjusted(-2, -2, 1, 1));
        }
    }

    // Names and axis come last, so lanes partly scrolled under the axis and bars reaching left of
    // the lanes are covered.
    PaintNames(painter, frame, source, colours);
    PaintAxis(painter, frame, source, ages, colours);
}

} // namespace timeline
