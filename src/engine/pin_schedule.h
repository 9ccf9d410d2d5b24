#pragma once

#include "engine/world_plan.h"

#include <QHash>
#include <QString>

#include <vector>

namespace engine {

// The pins of a chronicle sorted by year once for the whole world: one list
// of the pins for every realm, which all realms read, and one list per named
// realm. Its memory grows with the number of pins, never with realms x pins.
// It refers to the plan's pins, which must outlive it.
class PinSchedule {
public:
    // By year; pins of one year in the order given.
    using List = std::vector<const Pin*>;

    explicit PinSchedule(const WorldPlan& plan);

    const List& everyRealm() const { return everyRealm_; }
    // The pins of the realm of this name only (an empty list when it has none).
    const List& ofRealm(const QString& name) const;
    // The year of the last pin a realm of this name meets; INT_MIN for none.
    int lastYearOf(const QString& name) const;

private:
    List everyRealm_;
    QHash<QString, List> named_;
    List none_;
};

// The pins one realm meets, in year order, merged as it walks from the shared
// list and its own: of one year, in the order given.
class RealmPins {
public:
    RealmPins() = default;  // no pins
    RealmPins(const PinSchedule& schedule, const QString& realm);
    // The pins of a realm that rises in `year`: those of every realm from
    // that year on (the realm's own are those given by name).
    RealmPins(const PinSchedule& schedule, const QString& realm, int year);

    // The next pin, or nullptr when there is none.
    const Pin* next() const
    {
        if (every_ == everyEnd_)
            return own_ == ownEnd_ ? nullptr : *own_;
        if (own_ == ownEnd_)
            return *every_;
        return Earlier(*own_, *every_) ? *own_ : *every_;
    }
    // Moves past the pin next() gave.
    void take()
    {
        if (every_ == everyEnd_ || (own_ != ownEnd_ && Earlier(*own_, *every_)))
            ++own_;
        else
            ++every_;
    }

private:
    // Pins of one year keep the order given: their places in the plan.
    static bool Earlier(const Pin* a, const Pin* b) { return a->year != b->year ? a->year < b->year : a < b; }

    PinSchedule::List::const_iterator every_{};
    PinSchedule::List::const_iterator everyEnd_{};
    PinSchedule::List::const_iterator own_{};
    PinSchedule::List::const_iterator ownEnd_{};
};

} // namespace engine
