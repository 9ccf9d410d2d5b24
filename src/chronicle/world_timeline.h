#pragma once

#include "chronicle/chronicle_request.h"
#include "chronicle/realm_walker.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace chronicle {

// The chronicles of all realms merged into one world timeline: lines in year
// order, lines of the same year in the order the realms were named (a realm's
// own lines keep their order). Each realm walks on its own; the timeline holds
// one pending line per realm, never the whole chronicle, so its memory does
// not grow with the number of lines.
class WorldTimeline {
public:
    explicit WorldTimeline(const ChronicleRequest& request);

    // The next line of the world, or nullptr at the end. The line stays valid
    // until the next call.
    const ChronicleLine* next();

private:
    // Orders pending lines by year, then by realm.
    static std::uint32_t Key(const ChronicleLine& line)
    {
        return (static_cast<std::uint32_t>(int{line.year} + 32768) << 16)
               | static_cast<std::uint32_t>(line.realm);
    }
    void siftDown(std::size_t at);
    void siftUp(std::size_t at);

    std::vector<std::unique_ptr<RealmWalker>> walkers_;
    // A binary min-heap of (key, realm) over the realms that have a line.
    struct Entry {
        std::uint32_t key;
        int realm;
    };
    std::vector<Entry> heap_;
    int taken_ = -1;  // the realm whose line was handed out last
};

} // namespace chronicle
