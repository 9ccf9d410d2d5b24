#pragma once

#include "chronicle/chronicle_request.h"
#include "engine/pin_schedule.h"
#include "engine/realm_walker.h"

#include <memory>
#include <vector>

namespace chronicle {

// The chronicles of all realms merged into one world timeline: lines in year
// order, lines of the same year in the order the realms were named (a realm's
// own lines keep their order). Each realm walks on its own; the timeline holds
// one pending line per realm, never the whole chronicle, so its memory does
// not grow with the number of lines. An event between realms puts its mirror
// line into the partner's chronicle directly after the line that caused it;
// the timeline hands it out from the causing realm's walker, so it holds no
// more than before.
//
// The years are few (at most 18,242), so the merge keeps a list of waiting
// realms per year instead of a heap: a realm whose next line lies in a later
// year joins that year's list, and when the timeline reaches a year it writes
// the realms of its list in realm order, each with all its lines of that year.
class WorldTimeline {
public:
    explicit WorldTimeline(const ChronicleRequest& request);

    // The next line of the world, or nullptr at the end. The line stays valid
    // until the next call.
    const ChronicleLine* next();

private:
    void wait(int realm, int year);
    bool reachNextYear();

    PinSchedule pins_;  // before the walkers, which read it
    std::vector<std::unique_ptr<RealmWalker>> walkers_;
    int from_;
    int year_;  // the year being written
    // The realms waiting for each year (index year - from), as linked lists.
    std::vector<int> first_;
    std::vector<int> last_;
    std::vector<int> following_;  // per realm: the next realm in its list
    std::vector<int> now_;        // the realms of the year being written, in order
    std::size_t position_ = 0;
    int taken_ = -1;  // the realm whose line was handed out last
    bool mirrorGiven_ = false;  // the mirror of that line was handed out
};

} // namespace chronicle
