#pragma once

#include "chronicle/category_palette.h"
#include "timeline_view/timeline_frame.h"

#include <QColor>

#include <array>
#include <optional>
#include <vector>

class QPainter;
class QPalette;

namespace timeline {

// The timeline's colours: the marks in the chronicle's category colours (the
// page's palette), in the scheme that matches the window's palette, and the
// rest taken from that palette.
struct TimelineColours {
    std::array<QColor, chronicle::kPaletteSize> events;
    QColor beginning, rising, current, pinned, crowning, reignEnd;
    QColor base, alternateBase, window, text, dimText, laneLine, ageLine, focus;
    std::array<QColor, 5> houses;   // reign bands, one shade per house (round and round)
    QColor noHouse;

    static TimelineColours For(const QPalette& palette);
    QColor markColour(const Mark& mark) const;
    QColor reignColour(int house) const;
};

// Paints a laid-out frame: lanes and their names, age boundaries, reigns,
// lasting events, marks, risings and falls, the axis, and the focused mark.
void PaintFrame(QPainter& painter, const Frame& frame, const TimelineSource& source,
                const std::vector<AgeMark>& ages, const TimelineColours& colours,
                std::optional<std::int64_t> focusedLine, bool hasFocus);

} // namespace timeline
