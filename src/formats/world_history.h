#pragma once
// A world's history gathered whole from its timeline: each realm's lines,
// when it was founded, rose and fell, the realms it met, its reigns, and the
// lasting events between two realms from start to end. For outputs that look at a
// realm or a war as a whole (the vault). A realm's lines are kept whole only
// while they fit a bound; else the world is walked again for the lines of a
// group of realms at a time (the same request makes the same world).

#include "chronicle/chronicle_request.h"
#include "engine/event_draw.h"
#include "engine/world_timeline.h"

#include <QString>

#include <cstdint>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace chronicle {

// One line of a realm's chronicle. Its text lies in the realm's texts.
struct HistoryLine {
    std::int16_t year = 0;
    engine::LineKind kind = engine::LineKind::Event;
    int partner = -1;  // the other realm of an event between realms, else -1
    std::int64_t id = 0;
    int war = -1;  // the lasting event between realms this line starts or ends, else -1
    std::uint32_t textStart = 0;
    std::uint32_t textSize = 0;
    std::uint32_t firstName = 0;  // where its text names realms: in the realm's names, from here
    std::uint32_t nameCount = 0;
};

// A line of a realm that the world's timeline shows: a rising, a pinned
// event, or a fallen realm's last line.
struct MarkedLine {
    std::int16_t year = 0;
    engine::LineKind kind = engine::LineKind::Event;
    bool fall = false;  // the last line of a realm that fell
    std::string text;
};

struct RealmHistory {
    std::string_view textOf(const HistoryLine& line) const { return std::string_view(texts).substr(line.textStart, line.textSize); }
    // Where a line's text names realms, in bytes of the text.
    std::span<const engine::NamePlace> namesOf(const HistoryLine& line) const
    {
        return std::span(names).subspan(line.firstName, line.nameCount);
    }

    QString name;
    std::string nameUtf8;
    std::int16_t founded = 0;         // the year of its first line
    std::optional<std::int16_t> fell;  // none while it stands
    int risenFrom = -1;               // the realm whose line made it rise; -1 for a realm given
    std::vector<HistoryLine> lines;  // empty while not gathered (WorldHistory::linesKept)
    std::string texts;  // the texts of its lines, one after the other, in UTF-8
    std::vector<engine::NamePlace> names;  // where its lines name realms
    std::size_t lineBytes = 0;  // what its lines and texts take, gathered or not
    std::vector<MarkedLine> marked;  // in line order
    std::vector<int> wars;  // its lasting events with other realms, in the order they began
    std::vector<int> met;   // the realms it shared an event with, in realm order
    std::vector<int> reigns;  // its reigns, in order
};

// A lasting event between two realms.
struct WarHistory {
    // How it ended: with its end lines; when one of its realms fell first
    // (without end lines); without end lines when no outcome could be drawn;
    // or not by the current year.
    enum class Ending { Lines, Fall, Quietly, Open };

    int realm = 0;    // the realm that began it
    int partner = 0;  // the other realm
    int category = -1;
    std::int16_t start = 0;
    std::int16_t end = 0;  // with Ending::Open, the current year
    Ending ending = Ending::Open;
    int fallen = -1;  // with Ending::Fall, the realm that fell
    // With Ending::Lines, as its end line says: the realm that won; -1:
    // neither (an even end) or not said (evenEnd tells which).
    int winner = -1;
    bool evenEnd = false;
    std::string startText, partnerStartText;
    std::string endText, partnerEndText;  // with Ending::Lines
    std::int64_t startId = 0;
    int lastsUntil = 0;  // the end year drawn when it began (or ChronicleLine::kOpenEnded)
};

// One reign of a realm's line of rulers; texts in UTF-8.
struct ReignHistory {
    int realm = 0;
    std::int16_t from = 0;  // the year of the crowning
    std::int16_t to = 0;    // the year it ended; the current year while it goes on
    std::string name;       // the ruler's full name: style and epithet
    std::string house;      // empty without houses
    engine::ReignEnding ending = engine::ReignEnding::Reigning;
    std::int64_t crowning = 0;  // the id of the crowning line
    std::int64_t ended = 0;     // the id of the line that ended it; 0: none did
    std::string endText;        // the text of the line that ended it; empty when none did
    std::string crowningText;   // the text of the crowning line
    bool crowned = false;       // the crowning line was seen
};

struct WorldHistory {
    std::vector<RealmHistory> realms;  // the realms given, then the risen ones in the order they rose
    std::vector<WarHistory> wars;      // in the order they began
    std::vector<ReignHistory> reigns;  // in the order they ended
    std::vector<std::string> categories;  // the catalogue's category names, UTF-8
    bool linesKept = true;  // every realm's lines are gathered
};

// Walks the world of a checked request to its end and gathers its history,
// with every realm's lines while they take at most `mostLineBytes` together;
// past that, no realm's lines (linesKept is false).
WorldHistory GatherHistory(const ChronicleRequest& request, std::size_t mostLineBytes = SIZE_MAX);

// Walks the world again and gathers the lines of the realms from `first` up
// to (not including) `end`, into a history GatherHistory gave.
void GatherLines(const ChronicleRequest& request, WorldHistory& history, std::size_t first, std::size_t end);
// Lets the lines of those realms go.
void DropLines(WorldHistory& history, std::size_t first, std::size_t end);

} // namespace chronicle
