#include "chronicle/world_timeline.h"

#include <stdexcept>
#include <utility>

namespace chronicle {

WorldTimeline::WorldTimeline(const ChronicleRequest& request)
{
    // The key keeps the realm in 16 bits.
    if (request.realms.size() > 65536)
        throw std::length_error("at most 65536 realms");
    const int realms = static_cast<int>(request.realms.size());
    walkers_.reserve(static_cast<std::size_t>(realms));
    heap_.reserve(static_cast<std::size_t>(realms));
    for (int realm = 0; realm < realms; ++realm) {
        walkers_.push_back(std::make_unique<RealmWalker>(realm, request));
        if (walkers_.back()->advance()) {
            heap_.push_back({Key(walkers_.back()->line()), realm});
            siftUp(heap_.size() - 1);
        }
    }
}

const ChronicleLine* WorldTimeline::next()
{
    if (taken_ >= 0) {
        // The line handed out last is written: its realm moves on, and its
        // next line takes the place at the top of the heap.
        RealmWalker& walker = *walkers_[static_cast<std::size_t>(taken_)];
        if (walker.advance()) {
            heap_.front().key = Key(walker.line());
        } else {
            heap_.front() = heap_.back();
            heap_.pop_back();
        }
        if (!heap_.empty())
            siftDown(0);
    }
    if (heap_.empty()) {
        taken_ = -1;
        return nullptr;
    }
    taken_ = heap_.front().realm;
    return &walkers_[static_cast<std::size_t>(taken_)]->line();
}

void WorldTimeline::siftDown(std::size_t at)
{
    const std::size_t size = heap_.size();
    const Entry moving = heap_[at];
    for (;;) {
        std::size_t child = 2 * at + 1;
        if (child >= size)
            break;
        if (child + 1 < size && heap_[child + 1].key < heap_[child].key)
            ++child;
        if (heap_[child].key >= moving.key)
            break;
        heap_[at] = heap_[child];
        at = child;
    }
    heap_[at] = moving;
}

void WorldTimeline::siftUp(std::size_t at)
{
    const Entry moving = heap_[at];
    while (at > 0) {
        const std::size_t parent = (at - 1) / 2;
        if (heap_[parent].key <= moving.key)
            break;
        heap_[at] = heap_[parent];
        at = parent;
    }
    heap_[at] = moving;
}

} // namespace chronicle
