#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/system/Sanitizer.h"

namespace platform::system {

// A pool of small objects laid side by side in regions of whole huge pages
// (2 MB-aligned, marked for huge pages), for objects that a frame walks by the
// thousand: the walk then misses the address translation cache far less than
// over objects spread across the heap. Regions are added one at a time as the
// pool fills and never move; a freed slot is reused by the next object of its
// size. The first region keeps plain pages, so that a pool of a few objects
// costs no more than the heap would; each later one is mapped and its pages
// touched on a thread of its own while the region before it fills, since the
// first touch of a huge page can take milliseconds. Where the kernel gives no
// huge pages the regions are plain pages and the pool is still dense. Slots
// are 16-byte aligned, and those of a multiple of 64 bytes 64-byte aligned;
// objects larger than kLargest come from the normal heap. Safe to use from
// several threads.
class HugePageArena {
public:
    static constexpr std::size_t kHugePage = std::size_t(1) << 21;
    static constexpr std::size_t kLargest = 16 << 10;

    // Starts the thread that readies the next region; it may throw
    // std::system_error, and the region is then readied when it is needed.
    using Starter = std::function<std::thread(std::function<void()>)>;
    // `hugePages` false leaves the regions in plain pages.
    explicit HugePageArena(bool hugePages = true, std::size_t regionBytes = kHugePage, Starter starter = {});
    ~HugePageArena();
    HugePageArena(const HugePageArena&) = delete;
    HugePageArena& operator=(const HugePageArena&) = delete;

    // Throws std::bad_alloc when no region can be mapped. `align` is 16 or 64.
    void* allocate(std::size_t bytes, std::size_t align = 16);
    // `bytes` and `align` as given to allocate.
    void deallocate(void* p, std::size_t bytes, std::size_t align = 16) noexcept;

    bool owns(const void* p) const;
    std::size_t regions() const;
    std::size_t regionBytes() const { return regionBytes_; }
    // The objects allocated in the regions and not yet freed.
    std::size_t live() const;
    // What the kernel backs with huge pages in the regions now (from
    // /proc/self/smaps); 0 where it cannot tell.
    std::size_t hugePageBytes() const;

private:
    static std::size_t classOf(std::size_t bytes, std::size_t align) {
        return align > 16 ? (bytes + 63) / 64 * 4 : (bytes + 15) / 16;
    }
    // A new region, huge pages asked for unless it is the first; `touch`
    // faults its pages in.
    std::uintptr_t mapRegion(bool huge, bool touch) const;
    // Called with the lock held; it may let it go while it waits for the
    // region being readied, and then adds none.
    void addRegion(std::unique_lock<std::mutex>& lock);
    void readyNextRegion();
    void release(std::uintptr_t region) const;

    const bool hugePages_;
    const std::size_t regionBytes_;
    const Starter starter_;
    // The next region, readied by `readying_` while this one fills.
    std::thread readying_;
    std::uintptr_t ready_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::uintptr_t> regions_;  // each region's start
    std::uintptr_t next_ = 0, end_ = 0;    // the unused rest of the newest region
    std::vector<void*> free_;              // a list of freed slots for each size class
    std::size_t live_ = 0;
};

// Lets std::allocate_shared and containers take their memory from an arena;
// without one, from the normal heap.
template <class T>
struct ArenaAllocator {
    using value_type = T;
    HugePageArena* arena = nullptr;

    ArenaAllocator() = default;
    explicit ArenaAllocator(HugePageArena* a) : arena(a) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.arena) {}

    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        static_assert(alignof(T) <= 64, "arena slots are at most 64-byte aligned");
        if (arena) return static_cast<T*>(arena->allocate(n * sizeof(T), alignof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (arena)
            arena->deallocate(p, n * sizeof(T), alignof(T));
        else
            ::operator delete(p, n * sizeof(T), std::align_val_t(alignof(T)));
    }
    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const {
        return arena == other.arena;
    }
};

}  // namespace platform::system
