// The schedule of stops, a bucket queue (a timing wheel): which realms write
// in which year, and in what order.
#include "engine/world_timeline_state.h"

#include <algorithm>
#include <bit>

namespace engine {

bool WorldTimeline::reachNextYear()
{
    now_.clear();
    std::vector<int>* waiting = nullptr;
    do {
        ++year_;
        if (year_ - from_ >= years_)
            return false;
        waiting = &waiting_[static_cast<std::size_t>(year_ - from_) & waitingMask_];
    } while (waiting->empty());
    now_.swap(*waiting);  // the list left empty keeps its room
    if (year_ == int{plan_.to}) {
        sortNow();
        writeLastYear();
        return true;
    }
    sortNow();
    position_ = 0;
    return true;
}

void WorldTimeline::sortNow()
{
    // Realms join a year's list in the order they left earlier years; most
    // often that is already realm order. Where it is not, the realms are
    // marked in a bit set and read back in order: no comparisons to guess.
    if (!std::is_sorted(now_.begin(), now_.end())) {
        marks_.resize((realms_.size() + 63) / 64);
        for (const int realm : now_)
            marks_[static_cast<std::size_t>(realm) / 64] |= std::uint64_t{1} << (realm % 64);
        const std::size_t count = now_.size();
        now_.resize(count + kMarksReadAtOnce);  // room for the places written past the last realm
        std::size_t placed = 0;
        for (std::size_t word = 0; word < marks_.size(); ++word) {
            std::uint64_t bits = std::exchange(marks_[word], 0);
            const int first = static_cast<int>(word * 64);
            // The first few realms of a word are read without a branch to
            // guess: a place is written for each, and counted only where
            // there was a realm.
            for (std::size_t k = 0; k < kMarksReadAtOnce; ++k) {
                now_[placed] = first + std::countr_zero(bits);
                placed += static_cast<std::size_t>(bits != 0);
                bits &= bits - 1;
            }
            for (; bits != 0; bits &= bits - 1)
                now_[placed++] = first + std::countr_zero(bits);
        }
        now_.resize(count);
    }
}

} // namespace engine
