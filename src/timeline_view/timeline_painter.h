#pragma once

#include "timeline_view/timeline_frame.h"

#include <QColor>

#include <optional>
#include <vector>

class QFontMetrics;
class QPainter;
class QPalette;

namespace timeline {

// The timeline's colours, as the page has them (looks): the marks in the
// colours and shapes of the world's categories, in the scheme that matches
// the window's palette, the reigns in the shades of their houses; the rest
// taken from that palette.
struct TimelineColours {
    std::vector<QColor> events;     // by category; the palette's round and round beyond them
    std::vector<bool> hollow;
    QColor beginning, rising, current, pinned, crowning, reignEnd;
    QColor base, alternateBase, window, text, dimText, laneLine, ageLine, focus;
    std::vector<QColor> houses;     // by shade (looks::HouseShades)

    // `source` gives the catalogue's own colours; none: the palette's.
    static TimelineColours For(const QPalette& palette, const TimelineSource* source);
    QColor eventColour(int category) const;
    bool eventHollow(int category) const;
    QColor markColour(const Mark& mark) const;
};

// A year marked and labelled on the axis.
struct AxisTick {
    int year = 0;
    QString label;
};

// The years the axis marks in a frame: on round numbers of their ages (the
// step the smallest of 1, 2, 5, 10, ... that keeps labels of `metrics` apart),
// each named by the source's label, none where its label would cover the one
// before (where ages begin close together).
std::vector<AxisTick> AxisTicks(const Frame& frame, const TimelineSource& source, const std::vector<AgeMark>& ages,
                                const QFontMetrics& metrics);

// Paints a laid-out frame: lanes and their names, age boundaries, reigns,
// lasting events, marks, risings and falls, the axis, and the focused mark.
void PaintFrame(QPainter& painter, const Frame& frame, const TimelineSource& source,
                const std::vector<AgeMark>& ages, const TimelineColours& colours,
                std::optional<std::int64_t> focusedLine, bool hasFocus);

} // namespace timeline
