/*
 * Produces one realm's lines through a three-stage machine. Opening gives the founding-year line.
 * Walking yields pins due at the walk year, or takes a random step and draws an event. Done gives
 * the closing line once, after which advance() returns false. Each call overwrites line_, and for
 * an event between realms also mirror_.
 */
#include "chronicle/realm_walker.h"

#include "chronicle/builtin_catalogue.h"

namespace chronicle {

// The sequence is keyed by the seed and the realm index, so each realm draws its own stream.
// module_ draws from random_, which is why random_ must be declared first.
RealmWalker::RealmWalker(int realm, const ChronicleRequest& request, const PinSchedule& pins)
    : random_(request.seed, static_cast<std::uint32_t>(realm)),
      module_(random_),
      draw_(request.catalogue ? *request.catalogue : BuiltInCatalogue(), request.realms, realm),
      increment_(request.increment),
      pins_(pins, request.realms.at(realm))
{
    module_.WalkYear = request.from;
    module_.EndYear = request.to;
    line_.realm = realm;
    // The mirror is always an event whose partner is this realm, so only its realm, year, category
    // and text are set per event.
    mirror_.kind = LineKind::Event;
    mirror_.partner = realm;
}

bool RealmWalker::advance()
{
    static constexpr QStringView kBeginning = u"Beginning of Recorded History.";
    static constexpr QStringView kCurrent = u"Current Year.";

    switch (stage_) {
    case Stage::Opening:
        stage_ = Stage::Walking;
        line_.year = module_.WalkYear;
        line_.kind = LineKind::Beginning;
        line_.category = line_.partner = -1;
        line_.text = kBeginning;
        return true;
    case Stage::Done:
        return false;
    case Stage::Walking:
        break;
    }

    for (;;) {
        const Pin* next = pins_.next();
        // Pins are checked before the end test, so pins at the current year still come before the
        // closing line.
        if (next && next->year == module_.WalkYear) {
            pins_.take();
            const Pin& pin = *next;
            line_.year = pin.year;
            line_.kind = LineKind::Pinned;
            line_.category = line_.partner = -1;
            line_.text = pin.text;
            return true;
        }
        if (module_.WalkYear >= module_.EndYear)
            break;

        module_.RollRange(increment_, 1);  // 1..increment; always 1 for 0
        const int reached = int{module_.WalkYear} + module_.RollResult;
        // Walk year 100, increment 50, pin at 120, roll 30: reached is 130, which is at least 120.
        // The walk stops at 120, the pin is given on the next pass, and a fresh step starts from
        // 120.
        if (next && reached >= next->year) {
            module_.WalkYear = next->year;
            continue;
        }
        if (reached > module_.EndYear)
            break;  // past the current year (and so never past 32767 either)
        module_.WalkYear = static_cast<std::int16_t>(reached);
        module_.EntryText.resize(0);  // keeps its room: no allocation per line
        const DrawnEvent drawn = draw_.draw(module_, module_.EntryText, mirrorText_);
        line_.kind = LineKind::Event;
        line_.category = drawn.category;
        line_.partner = drawn.partner;
        line_.year = module_.WalkYear;
        line_.text = module_.EntryText;
        if (drawn.partner >= 0) {
            mirror_.realm = drawn.partner;
            mirror_.year = line_.year;
            mirror_.category = drawn.category;
            mirror_.text = mirrorText_;
        }
        return true;
    }

    stage_ = Stage::Done;
    line_.year = module_.EndYear;
    line_.kind = LineKind::Current;
    line_.category = line_.partner = -1;
    line_.text = kCurrent;
    return true;
}

} // namespace chronicle
