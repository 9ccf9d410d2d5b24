#pragma once

#include "engine/catalogue_model.h"
#include "engine/module1.h"

#include <QString>
#include <QStringList>

namespace engine {

// What a line of the chronicle tells.
enum class LineKind : int {
    Event,      // an event drawn from the catalogue
    Beginning,  // the opening line
    Current,    // the closing line
    Pinned,     // an event the user fixed at its year
    Rising,     // the opening line of a realm that rises in the world
    Crowning,   // a ruler is crowned
    ReignEnd,   // a reign ends
};

// The name of a kind that is not an event in the csv and json outputs:
// "beginning", "current", "pinned", "rising", "crowning", "reign end".
QStringView KindName(LineKind kind);

// Rolls `draw` with Module1::RollRange over its bounds and gives the choice.
// Inlined: it is called several times for every line.
Q_ALWAYS_INLINE int RollChoice(engine::Module1& module, const WeightedDraw& draw)
{
    // From a seeded sequence over bounds within 16 bits, the roll's place
    // among the draw's values is taken from the value's 24 bits as RollRange
    // reckons it, without its checks, which cannot fail there.
    if (engine::SeededRandom* const seeded = module.seeded(); seeded && draw.rollsInSixteenBits()) {
        const auto offset = static_cast<int>((std::int64_t{draw.total()} * seeded->next24()) >> 24);
        module.RollResult = static_cast<std::int16_t>(draw.lowest() + offset);
        return draw.choiceAt(offset);
    }
    module.RollRange(static_cast<std::int16_t>(draw.highest()), static_cast<std::int16_t>(draw.lowest()));
    return draw.choiceFor(module.RollResult);
}

// What one draw made.
struct DrawnEvent {
    int category = 0;  // index into the catalogue's categories
    int partner = -1;  // the other realm of an event between realms, or -1
};

// Draws the events of one realm from a catalogue with Module1::RollRange,
// from the realm's own sequence. Per event: the category (a roll over the
// categories' total weight), the entry (a roll over the category's total
// weight), for an entry that names {other} the partner (a roll 1..R-1 over the
// other realms in the order named), then each follow-up (a roll over its
// table's total weight). These are the draws of every chronicle, the desktop
// program's (Module1::AddRandomEvent, over the built-in catalogue) included.
//
// In a world of one realm the entries that name {other} are left out, and a
// category with only such entries drops out of the category draw.
class EventDraw {
public:
    // `catalogue` and `realms` must outlive the draw; `realm` is the drawing
    // realm's index. The catalogue must have something to draw for this
    // number of realms (CatalogueFitsWorld).
    EventDraw(const Catalogue& catalogue, const QStringList& realms, int realm);

    // Draws one event: the line's text is appended to `text`; for an event
    // between realms the partner's line (the mirror text, and the same
    // follow-ups) replaces `mirror`.
    DrawnEvent draw(engine::Module1& module, QString& text, QString& mirror) const;

private:
    const Catalogue& catalogue_;
    const QStringList& realms_;
    int realm_;
    bool betweenRealms_;
};

// Whether a catalogue can make the chronicle of a world of `realms` realms;
// the message says why not.
std::optional<QString> CatalogueFitsWorld(const Catalogue& catalogue, qsizetype realms);

} // namespace engine
