/*
 * Sorts a plan's pins by year once, into one list for pins that name no realm and one list per
 * realm name. RealmPins then walks both lists as a single sequence for one realm. Each sort is
 * stable, so pins of the same year keep their plan order. RealmPins holds only iterators into
 * these lists, so the schedule must outlive every RealmPins built from it.
 */
#include "engine/pin_schedule.h"

#include <algorithm>
#include <climits>

namespace engine {

namespace {

void SortByYear(PinSchedule::List& pins)
{
    std::stable_sort(pins.begin(), pins.end(), [](const Pin* a, const Pin* b) { return a->year < b->year; });
}

} // namespace

PinSchedule::PinSchedule(const WorldPlan& plan)
{
    for (const Pin& pin : plan.pins) {
        // An empty realm name marks a pin that every realm meets.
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

} // namespace engine

namespace engine {

RealmPins::RealmPins(const PinSchedule& schedule, const QString& realm, int year) : RealmPins(schedule, realm)
{
    // Both lists are sorted by year, so lower_bound skips every pin before year in each of them.
    every_ = std::lower_bound(every_, everyEnd_, year, [](const Pin* pin, int y) { return pin->year < y; });
    own_ = std::lower_bound(own_, ownEnd_, year, [](const Pin* pin, int y) { return pin->year < y; });
}

int PinSchedule::lastYearOf(const QString& name) const
{
    // Both lists are sorted, so each one's back holds its latest year. INT_MIN is left only when
    // neither list has a pin.
    int last = everyRealm_.empty() ? INT_MIN : int{everyRealm_.back()->year};
    const List& own = ofRealm(name);
    if (!own.empty())
        last = std::max(last, int{own.back()->year});
    return last;
}

} // namespace engine
