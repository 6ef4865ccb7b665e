#include "platform/system/HugePages.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

namespace platform::system {

HugePageArena::HugePageArena(bool hugePages, std::size_t regionBytes, Starter starter)
    : hugePages_(hugePages),
      regionBytes_((std::max(regionBytes, kHugePage) + kHugePage - 1) & ~(kHugePage - 1)),
      starter_(starter ? std::move(starter) : [](std::function<void()> body) { return std::thread(std::move(body)); }),
      free_(classOf(kLargest, 64) + 1, nullptr) {}

HugePageArena::~HugePageArena() {
    if (readying_.joinable()) readying_.join();
    if (ready_) release(ready_);
    for (std::uintptr_t r : regions_) release(r);
}

void HugePageArena::release(std::uintptr_t region) const {
    ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<void*>(region), regionBytes_);
#ifdef __linux__
    munmap(reinterpret_cast<void*>(region), regionBytes_);
#else
    std::free(reinterpret_cast<void*>(region));
#endif
}

std::uintptr_t HugePageArena::mapRegion(bool huge, bool touch) const {
#ifdef __linux__
    // A huge page more than the region, then the ends trimmed: the kernel
    // backs only whole, aligned huge pages.
    const std::size_t mapped = regionBytes_ + kHugePage;
    void* m = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return 0;
    const auto lo = reinterpret_cast<std::uintptr_t>(m);
    const std::uintptr_t start = (lo + kHugePage - 1) & ~(kHugePage - 1);
    if (start > lo) munmap(m, start - lo);
    if (const std::uintptr_t tail = lo + mapped - (start + regionBytes_))
        munmap(reinterpret_cast<void*>(start + regionBytes_), tail);
    // Advice only: a kernel without huge pages, or with them turned off, says
    // no and the region stays in plain pages.
    if (huge) madvise(reinterpret_cast<void*>(start), regionBytes_, MADV_HUGEPAGE);
#else
    (void)huge;
    void* m = std::aligned_alloc(kHugePage, regionBytes_);
    if (!m) return 0;
    const auto start = reinterpret_cast<std::uintptr_t>(m);
#endif
    if (touch)
        for (std::uintptr_t page = start; page < start + regionBytes_; page += 4096)
            *reinterpret_cast<volatile char*>(page) = 0;
    return start;
}

void HugePageArena::readyNextRegion() {
    if (ready_ || readying_.joinable() || !hugePages_) return;
    try {
        readying_ = starter_([this] {
            const std::uintptr_t r = mapRegion(true, true);
            std::lock_guard lock(mutex_);
            ready_ = r;
        });
    } catch (const std::system_error&) {
        // Readied when it is needed instead.
    }
}

void HugePageArena::addRegion(std::unique_lock<std::mutex>& lock) {
    if (readying_.joinable()) {
        // Mostly done long since; the lock is let go so that it can finish,
        // and another thread may add a region meanwhile: the caller looks again.
        std::thread readying = std::move(readying_);
        lock.unlock();
        readying.join();
        lock.lock();
        return;
    }
    std::uintptr_t start = std::exchange(ready_, 0);
    if (!start) start = mapRegion(hugePages_ && !regions_.empty(), false);
    if (!start) throw std::bad_alloc();
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<void*>(start), regionBytes_);
    regions_.push_back(start);
    next_ = start;
    end_ = start + regionBytes_;
}

void* HugePageArena::allocate(std::size_t bytes, std::size_t align) {
    if (bytes > kLargest) return ::operator new(bytes, std::align_val_t(align));
    const std::size_t c = classOf(bytes, align);
    const std::size_t size = c * 16;
    std::unique_lock lock(mutex_);
    void* p = free_[c];
    if (p) {
        ASAN_UNPOISON_MEMORY_REGION(p, size);
        std::memcpy(&free_[c], p, sizeof(void*));
    } else {
        for (;;) {
            // A slot whose size is a multiple of 64 starts on a cache line.
            if (c % 4 == 0) next_ = std::min((next_ + 63) & ~std::uintptr_t(63), end_);
            if (end_ - next_ >= size) break;
            addRegion(lock);
        }
        p = reinterpret_cast<void*>(next_);
        next_ += size;
        if (end_ - next_ < regionBytes_ / 2) readyNextRegion();
        ASAN_UNPOISON_MEMORY_REGION(p, size);
    }
    ++live_;
    return p;
}

void HugePageArena::deallocate(void* p, std::size_t bytes, std::size_t align) noexcept {
    if (!p) return;
    if (bytes > kLargest) {
        ::operator delete(p, std::align_val_t(align));
        return;
    }
    const std::size_t c = classOf(bytes, align);
    std::lock_guard lock(mutex_);
    if (--live_ == 0) {
        // Empty: the pool starts again at the front of its first region and
        // gives the others back, so that one large scene does not keep its
        // memory for the rest of the run.
        for (std::size_t i = 1; i < regions_.size(); ++i) release(regions_[i]);
        regions_.resize(1);
        std::fill(free_.begin(), free_.end(), nullptr);
        next_ = regions_[0];
        end_ = next_ + regionBytes_;
        ASAN_POISON_MEMORY_REGION(reinterpret_cast<void*>(next_), regionBytes_);
        return;
    }
    std::memcpy(p, &free_[c], sizeof(void*));
    free_[c] = p;
    ASAN_POISON_MEMORY_REGION(p, c * 16);
}

bool HugePageArena::owns(const void* p) const {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::lock_guard lock(mutex_);
    for (std::uintptr_t r : regions_)
        if (at >= r && at < r + regionBytes_) return true;
    return false;
}

std::size_t HugePageArena::regions() const {
    std::lock_guard lock(mutex_);
    return regions_.size();
}

std::size_t HugePageArena::live() const {
    std::lock_guard lock(mutex_);
    return live_;
}

std::size_t HugePageArena::hugePageBytes() const {
    std::ifstream in("/proc/self/smaps");
    if (!in) return 0;
    std::vector<std::uintptr_t> regions;
    {
        std::lock_guard lock(mutex_);
        regions = regions_;
    }
    const auto inside = [&](std::uintptr_t p) {
        for (std::uintptr_t r : regions)
            if (p >= r && p < r + regionBytes_) return true;
        return false;
    };
    std::size_t total = 0;
    bool counted = false;
    std::string line;
    while (std::getline(in, line)) {
        const char* p = line.data();
        const char* end = p + line.size();
        // A mapping's first line starts with its range; its fields follow.
        std::uintptr_t lo = 0;
        const auto r = std::from_chars(p, end, lo, 16);
        if (r.ec == std::errc{} && r.ptr != end && *r.ptr == '-') {
            counted = inside(lo);
            continue;
        }
        constexpr std::string_view kKey = "AnonHugePages:";
        if (!counted || !std::string_view(line).starts_with(kKey)) continue;
        const char* q = p + kKey.size();
        while (q < end && *q == ' ') ++q;
        std::size_t kb = 0;
        std::from_chars(q, end, kb);
        total += kb << 10;
    }
    return total;
}

}  // namespace platform::system
