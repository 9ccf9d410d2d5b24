#pragma once

#include "engine/event_draw.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace timeline {

// One line of a realm's chronicle as the timeline draws it.
struct Mark {
    int year = 0;
    engine::LineKind kind = engine::LineKind::Event;
    int category = -1;        // an event's category, else -1
    std::int64_t line = 0;    // the line's place in the world (its id), for details and selection
    bool falls = false;       // the realm's last line: the realm falls here
};

// A lasting event: from its start to its end (or the current year), in one
// realm's lane or between two.
struct Span {
    int realm = 0;
    int partner = -1;         // the other realm of an event between realms, else -1
    int from = 0;
    int to = 0;
    int category = -1;
    std::int64_t line = 0;    // the start line
};

// One ruler's reign in a realm's lane.
struct Reign {
    int from = 0;
    int to = 0;
    QString name;             // the ruler's full name
    int house = -1;           // tells houses apart by shade; -1 without houses
    std::int64_t line = 0;    // the crowning line
};

// The years a realm's lane covers.
struct YearRange {
    int from = 0;
    int to = 0;
};

// Where a line of the world is drawn: its realm's lane and its mark.
struct LinePlace {
    int realm = 0;
    Mark mark;
};

// An age boundary on the axis.
struct AgeMark {
    int year = 0;             // the age's first year
    QString name;
};

// What the timeline shows: the world it is given, read as it is drawn. A
// source answers for the visible part only, so a world of 1,000 realms over
// the largest range is drawn at the cost of what is on screen.
class TimelineSource {
public:
    virtual ~TimelineSource() = default;

    virtual int realmCount() const = 0;
    virtual QString realmName(int realm) const = 0;
    virtual int firstYear() const = 0;
    virtual int lastYear() const = 0;
    virtual int categoryCount() const = 0;
    // The catalogue's own colour of an event category ("#RRGGBB"), or empty
    // where the palette gives it one.
    virtual QString categoryColour(int category) const
    {
        static_cast<void>(category);
        return {};
    }

    // The colour a realm's lane is drawn in ("#rrggbb": a map's realm's), or
    // empty for a lane of the window's own colours.
    virtual QString realmColour(int realm) const
    {
        static_cast<void>(realm);
        return {};
    }

    // A realm's marks with from <= year <= to, in year order, at most one per
    // `bucket` years (the first of each bucket, preferring falls, risings and
    // pins over events) so that a zoomed-out lane costs what it shows.
    virtual void marks(int realm, int from, int to, int bucket, std::vector<Mark>& out) const = 0;
    // The lasting events that overlap from..to.
    virtual void spans(int from, int to, std::vector<Span>& out) const = 0;
    // A realm's reigns that overlap from..to, in order.
    virtual void reigns(int realm, int from, int to, std::vector<Reign>& out) const = 0;
    virtual std::vector<AgeMark> ages() const = 0;

    // What the details of a line show: label, realm, event, cause, ruler.
    virtual QString details(std::int64_t line) const = 0;

    // A year as the world names it ("00300 BC"), and its number in its age
    // (300), on whose round values the axis marks years. The defaults are
    // the signed year.
    virtual QString yearLabel(int year) const { return QString::number(year); }
    virtual long long yearNumber(int year) const { return year; }

    // The lasting events that overlap from..to and belong to a realm of
    // firstRealm..lastRealm, or join a realm above that range to one below it
    // (their link crosses the visible lanes). The view asks this one; the
    // default filters spans(from, to), and a source of many realms answers it
    // from its own index so that a frame costs the visible lanes only.
    virtual void spansInLanes(int firstRealm, int lastRealm, int from, int to, std::vector<Span>& out) const
    {
        std::vector<Span> all;
        spans(from, to, all);
        for (const Span& span : all) {
            const int low = span.partner < 0 ? span.realm : std::min(span.realm, span.partner);
            const int high = std::max(span.realm, span.partner);
            if (high >= firstRealm && low <= lastRealm)
                out.push_back(span);
        }
    }
    // The years a realm's lane covers: from its first line (its beginning, or
    // its rising) to its last (its fall, or the current year). The default is
    // the world's whole range.
    virtual YearRange realmYears(int realm) const
    {
        static_cast<void>(realm);
        return {firstYear(), lastYear()};
    }
    // Where a line is, to show a line chosen elsewhere (a row of the table).
    // A source that cannot find its lines by id leaves the default, and such
    // lines are not shown.
    virtual std::optional<LinePlace> place(std::int64_t line) const
    {
        static_cast<void>(line);
        return std::nullopt;
    }
};

} // namespace timeline
