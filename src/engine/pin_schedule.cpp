#include "engine/pin_schedule.h"

#include <algorithm>

namespace chronicle {

namespace {

void SortByYear(PinSchedule::List& pins)
{
    std::stable_sort(pins.begin(), pins.end(), [](const Pin* a, const Pin* b) { return a->year < b->year; });
}

} // namespace

PinSchedule::PinSchedule(const WorldPlan& plan)
{
    for (const Pin& pin : plan.pins) {
        if (pin.realm.isEmpty())
            everyRealm_.push_back(&pin);
        else
            named_[pin.realm].push_back(&pin);
    }
    SortByYear(everyRealm_);
    for (List& pins : named_)
        SortByYear(pins);
}

const PinSchedule::List& PinSchedule::ofRealm(const QString& name) const
{
    const auto found = named_.constFind(name);
    return found == named_.constEnd() ? none_ : *found;
}

RealmPins::RealmPins(const PinSchedule& schedule, const QString& realm)
    : every_(schedule.everyRealm().cbegin()),
      everyEnd_(schedule.everyRealm().cend()),
      own_(schedule.ofRealm(realm).cbegin()),
      ownEnd_(schedule.ofRealm(realm).cend())
{
}

} // namespace chronicle
