#pragma once

#include "chronicle/chronicle_request.h"
#include "chronicle/event_draw.h"
#include "chronicle/pin_schedule.h"
#include "chronicle/seeded_random.h"
#include "generator/module1.h"

#include <QStringView>

#include <cstdint>

namespace chronicle {

// One line of a chronicle. The text is the event without the label; it stays
// valid until its walker moves on.
struct ChronicleLine {
    int realm = 0;  // index into the realms, in the order named
    std::int16_t year = 0;
    LineKind kind = LineKind::Beginning;
    int category = -1;  // an event's category (index into the catalogue's), else -1
    int partner = -1;   // the other realm of an event between realms, else -1
    QStringView text;
};

// The chronicle of one realm, one line at a time: the opening line, the event
// lines of the random walk from the founding year to the current year, the
// closing line. The walk and its draws are the generator's own (Module1), fed
// by the realm's seeded sequence, so without pins a realm's lines are those of
// the desktop program for the same sequence.
//
// A pinned year is never stepped over: a step that reaches or passes the next
// pinned year ends at that year, which gets the pinned events (in the order
// given, and no random event), and the walk goes on from there with a fresh
// step. Pins at the founding year follow the opening line; pins at the current
// year come before the closing line.
class RealmWalker {
public:
    // The schedule holds the request's pins for all realms; it must outlive
    // the walker.
    RealmWalker(int realm, const ChronicleRequest& request, const PinSchedule& pins);
    RealmWalker(const RealmWalker&) = delete;
    RealmWalker& operator=(const RealmWalker&) = delete;

    // Moves to the next line; false when the chronicle has ended. The first
    // call gives the opening line.
    bool advance();
    const ChronicleLine& line() const { return line_; }
    // When line() is an event between realms: the partner's line for it.
    const ChronicleLine& mirror() const { return mirror_; }

    // Asks the processor to fetch what the next advance() reads: with many
    // realms, each realm's state has left the cache by its next turn.
    void prefetch() const
    {
#if defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch(&module_);
        __builtin_prefetch(module_.EntryText.constData());
#endif
        random_.prefetch();
    }

private:
    enum class Stage { Opening, Walking, Done };

    SeededRandom random_;  // before the module, which draws from it
    // The members advance() reads on every line, together.
    generator::Module1 module_;
    ChronicleLine line_;
    EventDraw draw_;
    std::int16_t increment_;
    Stage stage_ = Stage::Opening;
    RealmPins pins_;  // this realm's pins, read from the shared schedule
    ChronicleLine mirror_;
    QString mirrorText_;
};

} // namespace chronicle
