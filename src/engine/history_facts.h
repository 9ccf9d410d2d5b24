#pragma once
// What a world's timeline tells of its history besides its lines: each fact
// once, when it is settled, in the same order whatever the output.

#include <QStringView>

#include <cstdint>

namespace engine {

// How a reign ended.
enum class ReignEnding : std::uint8_t {
    Reigning,  // it is still going on at the current year
    EndLine,   // with a line of the catalogue's end-of-reign table
    Event,     // with an event that ends a reign (ends_reign)
    Fall,      // the realm fell
};

// One reign of a realm's line of rulers, told when it is over (or, for the
// last, at the realm's closing line).
struct Reign {
    int realm = 0;
    int from = 0;        // the year of the crowning
    int to = 0;          // the year it ended; the current year while it goes on
    QStringView name;    // the ruler's full name: style and epithet
    QStringView house;   // empty without houses
    ReignEnding ending = ReignEnding::Reigning;
    std::int64_t crowning = 0;  // the id of the crowning line
    std::int64_t ended = 0;     // the id of the line that ended it; 0: none
    QStringView endText;        // that line's text
};

// How a lasting event ended.
enum class LastingEnding : std::uint8_t {
    Outcome,   // with its end lines, in the year drawn when it began
    DrawnEnd,  // in the year drawn, without end lines: no outcome could be drawn
    Fall,      // when one of its realms fell, at the fall
    Ongoing,   // not by the current year: it goes on
};

// A lasting event that is over (or goes on at the current year), told at its
// end, or at the closing line of the realm that began it.
struct LastingEnd {
    std::int64_t lasting = 0;  // its id: the id of its start line
    int realm = 0;             // the realm that began it
    int partner = -1;          // the other realm; -1: the realm's own
    int category = -1;
    int from = 0;  // the year it began
    int to = 0;    // the year it ended; the current year while it goes on
    LastingEnding ending = LastingEnding::Ongoing;
    int fallen = -1;         // with Fall: the realm that fell
    std::int64_t ended = 0;  // with Outcome: its end line; with Fall: the fall line
};

// A realm rose: told at the line that founds it, before the risen realm's
// first line.
struct RealmRising {
    int realm = 0;    // its index among the world's realms
    int founder = 0;  // the realm whose line founded it
    int year = 0;
    std::int64_t cause = 0;  // the id of the line that founded it
};

// A realm fell: told at its last line.
struct RealmFall {
    int realm = 0;
    int by = -1;  // the realm it fell to; -1: none
    int year = 0;
    std::int64_t line = 0;  // the id of its last line
};

// Told each fact of a world's history as it is settled, before the line it
// comes with is handed out. The texts of a reign are valid during the call.
class HistoryListener {
public:
    virtual ~HistoryListener() = default;
    virtual void lastingEnded(const LastingEnd&) {}
    virtual void realmRose(const RealmRising&) {}
    virtual void realmFell(const RealmFall&) {}
    virtual void reignEnded(const Reign&) {}
};

} // namespace engine
