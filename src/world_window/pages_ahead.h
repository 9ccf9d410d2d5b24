#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace world_window {

// Has the system give pages to room that is about to be filled, on a thread
// of its own, some megabytes at a time from the start, until it is done or
// destroyed: the clearing of hundreds of megabytes of new pages then runs
// beside the filling instead of inside it. The pages' contents are never
// touched, so the room may be written meanwhile. Where the system cannot,
// it does nothing.
class PagesAhead {
public:
    PagesAhead(void* start, std::size_t bytes)
    {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
        if (bytes < kStep)
            return;
        thread_ = std::thread([this, at = static_cast<char*>(start), end = static_cast<char*>(start) + bytes]() mutable {
            for (; at < end && !stop_.load(std::memory_order_relaxed); at += kStep) {
                if (madvise(at, std::min<std::size_t>(kStep, static_cast<std::size_t>(end - at)), MADV_POPULATE_WRITE) != 0)
                    return;
            }
        });
#else
        (void)start;
        (void)bytes;
#endif
    }
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;
    ~PagesAhead()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

private:
    static constexpr std::size_t kStep = std::size_t{8} << 20;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace world_window
