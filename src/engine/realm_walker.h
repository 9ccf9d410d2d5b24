#pragma once

#include "engine/event_draw.h"
#include "engine/module1.h"
#include "engine/pin_schedule.h"
#include "engine/seeded_random.h"
#include "engine/world_plan.h"

#include <QStringView>

#include <cstdint>
#include <string_view>

namespace engine {

// The texts of a chronicle's opening and closing lines.
inline constexpr QStringView kBeginningText = u"Beginning of Recorded History.";
inline constexpr QStringView kCurrentText = u"Current Year.";

// What a line is, as bits of ChronicleLine::flags: one line can be several
// (a partner's copy of a war's start is a mirror and a start; "Annexed by X"
// is an end and a fall).
enum LineFlag : std::uint16_t {
    kEventLine = 1U << 0,     // drawn from the catalogue (a lasting event's end too)
    kPinLine = 1U << 1,       // an event the user fixed at its year
    kMirrorLine = 1U << 2,    // a partner's copy of another realm's line
    kStartLine = 1U << 3,     // the start of a lasting event
    kEndLine = 1U << 4,       // the end of a lasting event
    kRisingLine = 1U << 5,    // the first line of a realm that rose in the world
    kFallLine = 1U << 6,      // the last line of a realm that falls
    kCrowningLine = 1U << 7,  // a ruler is crowned
    kReignEndLine = 1U << 8,  // a reign ends (by its end line or an event; a fall has kFallLine)
    kOpeningLine = 1U << 9,   // a realm's first line: its opening, or its rising
    kClosingLine = 1U << 10,  // a realm's closing line, its last
};

// One line of a chronicle. The text is the event without the label; it stays
// valid until its walk moves on.
struct ChronicleLine {
    // A lasting event's start line (and its mirror) that does not end by the
    // current year.
    static constexpr int kOpenEnded = 1 << 30;
    // Not the start of a lasting event (years may be negative: -1 is a year).
    static constexpr int kNotLasting = -(1 << 30);

    int realm = 0;  // index into the world's realms: the named ones first, then the risen ones
    std::int16_t year = 0;
    LineKind kind = LineKind::Beginning;
    int category = -1;  // an event's category (index into the catalogue's), else -1
    int partner = -1;   // the other realm of an event between realms, else -1
    QStringView text;
    // The text in UTF-8, from a timeline that writes its texts in UTF-8
    // (TextForm::Utf8), which leaves `text` empty; valid as long as `text`.
    std::string_view utf8;
    // `utf8` views a text the timeline keeps, unchanged, until it ends (a
    // catalogue's text, an opening or closing text): the same view is the
    // same text.
    bool utf8Kept = false;
    std::int64_t id = 0;     // the line's place in the world's output, from 1
    std::int64_t cause = 0;  // the id of the line that made it; 0: none
    int lastsUntil = kNotLasting;  // the start of a lasting event: the year it ends (or kOpenEnded)
    std::uint16_t flags = 0;  // what it is: LineFlag bits
    // The lasting event the line belongs to (its start, the end, their
    // partner's copies): the id of the event's start line; 0: none.
    std::int64_t lasting = 0;
    // The style of the ruler reigning in the line's chronicle as known at the
    // line (with the epithet from the end of the reign on); empty without
    // rulers and before the first crowning. Valid as long as the text.
    QStringView ruler;

    // Whether the line starts a lasting event (or is the mirror of one).
    bool lasts() const { return lastsUntil != kNotLasting; }
    bool is(LineFlag flag) const { return (flags & flag) != 0; }
    // The last line of a realm that falls.
    bool falls() const { return is(kFallLine); }
};

// Where one step of a walk ends.
enum class StepEnd {
    Scheduled,  // at the scheduled year it reached or passed
    Event,      // at a year that gets a drawn event
    Past,       // past the current year: the walk is over
};

// One step of a walk from module.WalkYear, which lies before the current
// year: 1..increment years (always 1 for 0) drawn from the module, ending at
// `scheduled` (a year the walk may not step over; INT_MAX for none) when it
// reaches or passes it. Moves WalkYear to where the step ends. Inlined: a
// world takes a step for every line.
inline StepEnd Step(engine::Module1& module, std::int16_t increment, int scheduled)
{
    module.RollRange(increment, 1);  // 1..increment; always 1 for 0
    const int reached = int{module.WalkYear} + module.RollResult;
    if (reached >= scheduled) {
        module.WalkYear = static_cast<std::int16_t>(scheduled);
        return StepEnd::Scheduled;
    }
    if (reached > 32767)
        return StepEnd::Past;  // past any year a label can carry, and past the current year
    module.WalkYear = static_cast<std::int16_t>(reached);
    return module.WalkYear > module.EndYear ? StepEnd::Past : StepEnd::Event;
}

// The chronicle of one realm, one line at a time: the opening line at the
// founding year, the event lines of the random walk, the closing line at the
// current year. The walk works on a Module1, which holds its years (WalkYear
// from the founding year on, EndYear the current year), its draws and the
// text of the event line (EntryText, without its label).
//
// Each step draws 1..increment years (always 1 for 0). A step that goes past
// the current year, or past any year a label can carry, ends the walk; one
// that lands on the current year gives that year its event. Every year
// reached gets one event drawn from the catalogue.
//
// A pinned year is never stepped over: a step that reaches or passes the next
// pinned year ends at that year, which gets the pinned events (in the order
// given, and no random event), and the walk goes on from there with a fresh
// step. Pins at the founding year follow the opening line; pins at the current
// year come before the closing line.
class RealmWalk {
public:
    // `catalogue`, `realms` and `module` must outlive the walk; `realm` is
    // the walking realm's index among `realms`.
    RealmWalk(engine::Module1& module, const Catalogue& catalogue, const QStringList& realms, int realm,
              std::int16_t increment, RealmPins pins = {});
    RealmWalk(const RealmWalk&) = delete;
    RealmWalk& operator=(const RealmWalk&) = delete;

    // Moves to the next line; false when the chronicle has ended. The first
    // call gives the opening line, and draws nothing.
    bool advance();
    const ChronicleLine& line() const { return line_; }
    // When line() is an event between realms: the partner's line for it.
    const ChronicleLine& mirror() const { return mirror_; }

private:
    enum class Stage { Opening, Walking, Done };

    void setLine(LineKind kind, std::int16_t year, QStringView text, int category = -1, int partner = -1)
    {
        line_.kind = kind;
        line_.year = year;
        line_.text = text;
        line_.category = category;
        line_.partner = partner;
    }

    // The members advance() reads on every line, together.
    engine::Module1& module_;
    ChronicleLine line_;
    EventDraw draw_;
    std::int16_t increment_;
    Stage stage_ = Stage::Opening;
    RealmPins pins_;
    ChronicleLine mirror_;
    QString mirrorText_;
};

} // namespace engine
