/*
 * Names the kinds of chronicle lines, and draws a random event through the module's category
 * procedures.
 */
#include "chronicle/event_draw.h"

namespace chronicle {

QStringView KindName(LineKind kind)
{
    switch (kind) {
    case LineKind::Treaty: return u"treaty";
    case LineKind::Technology: return u"technology";
    case LineKind::NaturalDisaster: return u"natural disaster";
    case LineKind::Epidemic: return u"epidemic";
    case LineKind::Death: return u"death";
    case LineKind::AssassinationAttempt: return u"assassination attempt";
    case LineKind::MilitaryCampaign: return u"military campaign";
    case LineKind::RegionalUnrest: return u"regional unrest";
    case LineKind::Raid: return u"raid";
    case LineKind::Religious: return u"religious";
    case LineKind::Invasion: return u"invasion";
    case LineKind::Intrigue: return u"intrigue";
    case LineKind::Beginning: return u"beginning";
    case LineKind::Current: return u"current";
    case LineKind::Pinned: return u"pinned";
    }
    // This is reached only by a value outside the enumerators, which gets an empty name.
    return u"";
}

LineKind DrawEvent(generator::Module1& module)
{
    module.RollRange(12, 1);
    // The roll is taken as 1..12, and its value picks both the category procedure (at index
    // category - 1) and the LineKind, whose event kinds are numbered 1 to 12 in the same order.
    const int category = module.RollResult;
    (module.*generator::Module1::kCategoryProcedures[static_cast<std::size_t>(category - 1)])();
    return static_cast<LineKind>(category);
}

} // namespace chronicle
