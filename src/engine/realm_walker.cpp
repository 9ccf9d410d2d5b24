/*
 * Yields a realm's chronicle one line per advance() call: the opening line, then pinned and drawn
 * event lines as Step moves module_.WalkYear, then the closing line at EndYear. Each call
 * overwrites line_, and an event between realms also fills mirror_.
 */
#include "engine/realm_walker.h"


#include <climits>

namespace engine {

RealmWalk::RealmWalk(engine::Module1& module, const Catalogue& catalogue, const QStringList& realms, int realm,
                     std::int16_t increment, RealmPins pins)
    : module_(module), draw_(catalogue, realms, realm), increment_(increment), pins_(pins)
{
    // The mirror's kind and partner never change, because the mirror is always this realm's event
    // as its partner records it.
    line_.realm = realm;
    mirror_.kind = LineKind::Event;
    mirror_.partner = realm;
}

bool RealmWalk::advance()
{
    switch (stage_) {
    case Stage::Opening:
        stage_ = Stage::Walking;
        setLine(LineKind::Beginning, module_.WalkYear, kBeginningText);
        return true;
    case Stage::Done:
        return false;
    case Stage::Walking:
        break;
    }

    for (;;) {
        const Pin* next = pins_.next();
        // Pins are checked before stepping, so several pins in one year come out one per call, in
        // the order given.
        if (next && next->year == module_.WalkYear) {
            pins_.take();
            setLine(LineKind::Pinned, next->year, next->text);
            return true;
        }
        // This check comes after the pins, so pins at the current year come before the closing
        // line.
        if (module_.WalkYear >= module_.EndYear)
            break;

        const StepEnd end = Step(module_, increment_, next ? int{next->year} : INT_MAX);
        if (end == StepEnd::Scheduled)
            continue;
        if (end == StepEnd::Past)
            break;
        module_.EntryText.resize(0);  // keeps its room: no allocation per line
        const DrawnEvent drawn = draw_.draw(module_, module_.EntryText, mirrorText_);
        setLine(LineKind::Event, module_.WalkYear, module_.EntryText, drawn.category, drawn.partner);
        if (drawn.partner >= 0) {
            mirror_.realm = drawn.partner;
            mirror_.year = line_.year;
            mirror_.category = drawn.category;
            mirror_.text = mirrorText_;
        }
        return true;
    }

    stage_ = Stage::Done;
    setLine(LineKind::Current, module_.EndYear, kCurrentText);
    return true;
}

} // namespace engine
