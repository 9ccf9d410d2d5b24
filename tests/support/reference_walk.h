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
    ReferenceWalk(int realm, const engine::WorldPlan& plan, const engine::PinSchedule& pins)
        : random_(plan.seed, static_cast<std::uint32_t>(realm)),
          module_(random_),
          walk_(module_, plan.catalogue ? *plan.catalogue : engine::BuiltInCatalogue(), plan.realms, realm,
                plan.increment, engine::RealmPins(pins, plan.realms.at(realm)))
    {
        module_.WalkYear = plan.from;
        module_.EndYear = plan.to;
    }
    ReferenceWalk(const ReferenceWalk&) = delete;
    ReferenceWalk& operator=(const ReferenceWalk&) = delete;

    bool advance() { return walk_.advance(); }
    const engine::ChronicleLine& line() const { return walk_.line(); }
    const engine::ChronicleLine& mirror() const { return walk_.mirror(); }

private:
    engine::SeededRandom random_;  // before the module, which draws from it
    engine::Module1 module_;
    engine::RealmWalk walk_;
};

} // namespace test_support
