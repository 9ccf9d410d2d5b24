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
    return u"";
}

LineKind DrawEvent(generator::Module1& module)
{
    using Procedure = void (generator::Module1::*)();
    static constexpr Procedure kCategories[12] = {
        &generator::Module1::AddTreatyEvent,
        &generator::Module1::AddTechnologyEvent,
        &generator::Module1::AddNaturalDisasterEvent,
        &generator::Module1::AddEpidemicEvent,
        &generator::Module1::AddDeathEvent,
        &generator::Module1::AddAssassinationAttemptEvent,
        &generator::Module1::AddMilitaryCampaignEvent,
        &generator::Module1::AddRegionalUnrestEvent,
        &generator::Module1::AddRaidEvent,
        &generator::Module1::AddReligiousEvent,
        &generator::Module1::AddInvasionEvent,
        &generator::Module1::AddIntrigueEvent,
    };
    module.RollRange(12, 1);
    const int category = module.RollResult;
    (module.*kCategories[category - 1])();
    return static_cast<LineKind>(category);
}

} // namespace chronicle
