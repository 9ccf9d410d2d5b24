#include "chronicle/world_timeline.h"

#include <algorithm>

namespace chronicle {

WorldTimeline::WorldTimeline(const ChronicleRequest& request)
    : pins_(request),
      from_(request.from),
      year_(request.from - 1),
      first_(static_cast<std::size_t>(request.to - request.from + 1), -1),
      last_(first_.size(), -1)
{
    const int realms = static_cast<int>(request.realms.size());
    walkers_.reserve(static_cast<std::size_t>(realms));
    following_.assign(static_cast<std::size_t>(realms), -1);
    now_.reserve(static_cast<std::size_t>(realms));
    for (int realm = 0; realm < realms; ++realm) {
        walkers_.push_back(std::make_unique<RealmWalker>(realm, request, pins_));
        if (walkers_.back()->advance())
            wait(realm, walkers_.back()->line().year);
    }
}

const ChronicleLine* WorldTimeline::next()
{
    if (taken_ >= 0) {
        // The line handed out last is written: its realm moves on. Its lines
        // of this year come now; a later one waits for its year.
        RealmWalker& walker = *walkers_[static_cast<std::size_t>(taken_)];
        // An event between realms: the partner's line comes directly after
        // it, made by the same walker.
        if (!mirrorGiven_ && walker.line().partner >= 0) {
            mirrorGiven_ = true;
            return &walker.mirror();
        }
        mirrorGiven_ = false;
        if (walker.advance()) {
            if (walker.line().year == year_)
                return &walker.line();
            wait(taken_, walker.line().year);
        }
        taken_ = -1;
    }
    while (position_ == now_.size()) {
        if (!reachNextYear())
            return nullptr;
    }
    taken_ = now_[position_++];
    if (position_ < now_.size())
        walkers_[static_cast<std::size_t>(now_[position_])]->prefetch();
    return &walkers_[static_cast<std::size_t>(taken_)]->line();
}

void WorldTimeline::wait(int realm, int year)
{
    const auto slot = static_cast<std::size_t>(year - from_);
    following_[static_cast<std::size_t>(realm)] = -1;
    if (last_[slot] < 0)
        first_[slot] = realm;
    else
        following_[static_cast<std::size_t>(last_[slot])] = realm;
    last_[slot] = realm;
}

bool WorldTimeline::reachNextYear()
{
    const int years = static_cast<int>(first_.size());
    do {
        ++year_;
        if (year_ - from_ >= years)
            return false;
    } while (first_[static_cast<std::size_t>(year_ - from_)] < 0);

    const auto slot = static_cast<std::size_t>(year_ - from_);
    now_.clear();
    for (int realm = first_[slot]; realm >= 0; realm = following_[static_cast<std::size_t>(realm)])
        now_.push_back(realm);
    first_[slot] = last_[slot] = -1;
    // Realms join a year's list in the order they left earlier years; most
    // often that is already realm order.
    if (!std::is_sorted(now_.begin(), now_.end()))
        std::sort(now_.begin(), now_.end());
    position_ = 0;
    return true;
}

} // namespace chronicle
