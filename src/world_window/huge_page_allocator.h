#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace world_window {

// An allocator for the store's large arrays (a world's lines, its realms'
// lists): room of several megabytes is mapped from the system on its own,
// aligned to 2 MB and advised as huge pages where the system offers them.
// Filling hundreds of megabytes a 4 kB page at a time costs a fault per
// page, which on some machines takes longer than the filling; with huge
// pages it is one fault per 2 MB. Smaller room comes from operator new.
template <typename T>
class HugePageAllocator {
public:
    using value_type = T;

    HugePageAllocator() noexcept = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (bytes >= kMapped) {
            const std::size_t size = Rounded(bytes);
            void* mapped = mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped == MAP_FAILED)
                throw std::bad_alloc();
            // Keep the aligned part only.
            auto* start = static_cast<char*>(mapped);
            auto* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + kHuge - 1) & ~(kHuge - 1));
            if (aligned != start)
                munmap(start, static_cast<std::size_t>(aligned - start));
            if (const std::size_t tail = kHuge - static_cast<std::size_t>(aligned - start))
                munmap(aligned + size, tail);
            // Advice only: without huge pages the room is ordinary pages.
            madvise(aligned, size, MADV_HUGEPAGE);
            return reinterpret_cast<T*>(aligned);
        }
#endif
        return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T)}));
    }

    void deallocate(T* items, std::size_t count) noexcept
    {
        const std::size_t bytes = count * sizeof(T);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (bytes >= kMapped) {
            munmap(items, Rounded(bytes));
            return;
        }
#endif
        ::operator delete(items, std::align_val_t{alignof(T)});
    }

    template <typename U>
    friend bool operator==(const HugePageAllocator&, const HugePageAllocator<U>&) noexcept
    {
        return true;
    }

private:
    static constexpr std::size_t kHuge = std::size_t{2} << 20;
    static constexpr std::size_t kMapped = std::size_t{4} << 20;
    static std::size_t Rounded(std::size_t bytes) { return (bytes + kHuge - 1) & ~(kHuge - 1); }
};

} // namespace world_window
