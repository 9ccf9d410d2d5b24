#pragma once
// The reference walk: one realm of a world walked alone, with the realm's own
// seeded sequence and none of the world's history. Without pins, a realm's
// lines are those of the desktop program for the same sequence; the tests
// hold the world's timeline to it where the world adds nothing.

#include "engine/builtin_catalogue.h"
#include "engine/module1.h"
#include "engine/pin_schedule.h"
#include "engine/realm_walker.h"
#include "engine/seeded_random.h"
#include "engine/world_plan.h"

namespace test_support {

class ReferenceWalk {
public:
    // The schedule holds the plan's pins for all realms; it must outlive the
    // walk, as must the plan.
    ReferenceWalk(int realm, const chronicle::WorldPlan& plan, const chronicle::PinSchedule& pins)
        : random_(plan.seed, static_cast<std::uint32_t>(realm)),
          module_(random_),
          walk_(module_, plan.catalogue ? *plan.catalogue : chronicle::BuiltInCatalogue(), plan.realms, realm,
                plan.increment, chronicle::RealmPins(pins, plan.realms.at(realm)))
    {
        module_.WalkYear = plan.from;
        module_.EndYear = plan.to;
    }
    ReferenceWalk(const ReferenceWalk&) = delete;
    ReferenceWalk& operator=(const ReferenceWalk&) = delete;

    bool advance() { return walk_.advance(); }
    const chronicle::ChronicleLine& line() const { return walk_.line(); }
    const chronicle::ChronicleLine& mirror() const { return walk_.mirror(); }

private:
    chronicle::SeededRandom random_;  // before the module, which draws from it
    generator::Module1 module_;
    chronicle::RealmWalk walk_;
};

} // namespace test_support
