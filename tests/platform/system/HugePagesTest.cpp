/*
 * Checks an arena that hands out slots for small objects from large mapped regions, with and
 * without asking for huge pages. A freed slot is kept for requests of its own size, and new slots
 * follow one another through the current region. Once the last live slot is freed, the arena keeps
 * one region and starts again at its front, so tests of slot reuse hold another object alive to
 * prevent that. Objects above kLargest come from the heap and do not appear in the arena's counts.
 */
#include "platform/system/HugePages.h"

#include <gtest/gtest.h>

#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <fstream>
#include <memory>
#include <set>
#include <system_error>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using platform::system::ArenaAllocator;
using platform::system::HugePageArena;

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// A kernel set to give all memory huge pages gives them unasked.
bool hugePagesForAll() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string mode;
    std::getline(in, mode);
    // The kernel lists every mode and brackets the one in force, as in "always [madvise] never",
    // so the brackets must be part of the search. If the file cannot be read the string is empty
    // and the answer is false.
    return mode.find("[always]") != std::string::npos;
}

// Every behaviour holds whether or not the regions are asked for huge pages.
class Arena : public testing::TestWithParam<bool> {
protected:
    // Each test gets a new arena, so exact counts of regions and live slots can be expected.
    HugePageArena arena{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(HugePages, Arena, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Huge" : "Plain"; });

TEST_P(Arena, SlotsAreAlignedAndAFreedOneIsReusedOnlyForItsSize) {
    // `aligned` is what the slot must have, which can be more than `align` asks: 192 is three
    // lines of 64 and starts on a line, while 100 is not a whole number of lines and needs only
    // 16.
    struct Case {
        std::size_t bytes, align, aligned;
    } cases[] = {
        {1, 16, 16},
        {24, 16, 16},
        {100, 16, 16},
        // A size that is a whole number of lines starts on one.
        {64, 16, 64},
        {192, 16, 64},
        {1000, 64, 64},
        {40, 64, 64},
        {HugePageArena::kLargest, 16, 64},
    };
    struct Made {
        void* p;
        std::size_t bytes, align;
    };
    std::vector<Made> made;
    for (const Case& c : cases) {
        void* a = arena.allocate(c.bytes, c.align);
        void* b = arena.allocate(c.bytes, c.align);
        EXPECT_EQ(address(a) % c.aligned, 0u) << c.bytes;
        EXPECT_EQ(address(b) % c.aligned, 0u) << c.bytes;
        EXPECT_TRUE(arena.owns(a) && arena.owns(b)) << c.bytes;
        std::memset(a, 0xAB, c.bytes);
        std::memset(b, 0xCD, c.bytes);
        EXPECT_EQ(static_cast<unsigned char*>(a)[c.bytes - 1], 0xAB) << "slots do not overlap: " << c.bytes;
        arena.deallocate(a, c.bytes, c.align);
        // Asked for while the slot of `a` is free, so it would land there if sizes were mixed. For
        // kLargest the 64 bytes more exceed what the arena holds, and this one comes from the
        // heap.
        void* other = arena.allocate(c.bytes + 64, c.align);
        EXPECT_NE(other, a) << "another size does not take the slot: " << c.bytes;
        EXPECT_EQ(arena.allocate(c.bytes, c.align), a) << "the freed slot is reused: " << c.bytes;
        // All stay live until the end, so the pool is not emptied between cases.
        made.insert(made.end(), {{a, c.bytes, c.align}, {b, c.bytes, c.align}, {other, c.bytes + 64, c.align}});
    }
    for (const Made& m : made) arena.deallocate(m.p, m.bytes, m.align);
    EXPECT_EQ(arena.live(), 0u);
}

TEST_P(Arena, GrowsARegionAtATimeWithoutMovingWhatItHolds) {
    // 1008 is a multiple of 16 but not of 64, so the slots follow each other without padding. Two
    // and a half regions' worth of them must end in a third region.
    constexpr std::size_t kBytes = 1008;
    const std::size_t perRegion = arena.regionBytes() / kBytes;
    std::vector<std::uint32_t*> objects;
    std::set<std::uintptr_t> regionStarts;
    for (std::size_t i = 0; i < perRegion * 5 / 2; ++i) {
        auto* p = static_cast<std::uint32_t*>(arena.allocate(kBytes));
        // The set holds the regions seen up to the previous object. If the arena has no more than
        // those, this slot opened no new region and must directly follow the last one.
        if (!objects.empty() && arena.regions() == regionStarts.size()) {
            EXPECT_EQ(address(p), address(objects.back()) + kBytes) << "side by side within a region, at " << i;
        }
        // Clearing the low bits gives the start of the huge page around the slot. That identifies
        // a region only while each region is one huge page, aligned to its size.
        regionStarts.insert(address(p) & ~(HugePageArena::kHugePage - 1));
        EXPECT_EQ(arena.regions(), regionStarts.size()) << "one region more at a time, at " << i;
        // Every word holds the object's index, so a slot that overlaps another or loses its
        // contents shows up in the count below.
        for (std::size_t w = 0; w < kBytes / 4; ++w) p[w] = std::uint32_t(i);
        objects.push_back(p);
    }
    EXPECT_EQ(arena.regions(), 3u);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < objects.size(); ++i)
        for (std::size_t w = 0; w < kBytes / 4; ++w) wrong += objects[i][w] != i;
    EXPECT_EQ(wrong, 0u) << "what was made earlier kept its place and contents";
    // The kernel may grant fewer huge pages than were asked for, so only an upper bound can be
    // checked.
    EXPECT_LE(arena.hugePageBytes(), arena.regions() * arena.regionBytes());
    if (!GetParam() && !hugePagesForAll()) {
        EXPECT_EQ(arena.hugePageBytes(), 0u) << "regions not asked for huge pages get none";
    }
    for (std::uint32_t* p : objects) arena.deallocate(p, kBytes);
}

// The region after the first is readied on a thread of its own; where none
// starts, it is made when it is needed.
TEST(HugePages, TheArenaGrowsWhenNoThreadCanBeStarted) {
    int asked = 0;
    // Takes the place of starting a thread and throws what std::thread throws when the system has
    // none left. The counter shows that the arena did ask, so it got past the exception and mapped
    // the region itself.
    HugePageArena arena(true, HugePageArena::kHugePage, [&asked](std::function<void()>) -> std::thread {
        ++asked;
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    std::vector<std::uint64_t*> objects;
    for (std::size_t i = 0; i < 3 * arena.regionBytes() / 512; ++i) {
        objects.push_back(static_cast<std::uint64_t*>(arena.allocate(512)));
        // Element 63 is the last 8 bytes of the 512, so the slot is checked up to its end.
        objects.back()[63] = i;
    }
    EXPECT_EQ(arena.regions(), 3u);
    EXPECT_GT(asked, 0);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) wrong += objects[i][63] != i;
    EXPECT_EQ(wrong, 0u);
    for (std::uint64_t* p : objects) arena.deallocate(p, 512);
}

TEST_P(Arena, OnceEmptyItGivesBackAllButOneRegionAndStartsAgainAtItsFront) {
    std::vector<void*> objects;
    for (std::size_t i = 0; i < 3 * arena.regionBytes() / 4096; ++i) objects.push_back(arena.allocate(4096));
    ASSERT_GE(arena.regions(), 3u);
    void* first = objects.front();
    for (void* p : objects) arena.deallocate(p, 4096);
    EXPECT_EQ(arena.regions(), 1u);
    EXPECT_EQ(arena.live(), 0u);
    // The 48-byte slot lands where a 4096-byte one was, so emptying the arena also forgets the
    // sizes of its old slots.
    EXPECT_EQ(arena.allocate(48), first) << "an emptied pool starts again at its front";
    EXPECT_FALSE(arena.owns(objects.back()));
}

TEST_P(Arena, ObjectsLargerThanASlotComeFromTheHeap) {
    void* big = arena.allocate(HugePageArena::kLargest + 1);
    EXPECT_FALSE(arena.owns(big));
    EXPECT_EQ(arena.live(), 0u);
    std::memset(big, 1, HugePageArena::kLargest + 1);
    arena.deallocate(big, HugePageArena::kLargest + 1);
    // Freeing null does nothing, as with free().
    arena.deallocate(nullptr, 32);
    EXPECT_EQ(arena.regions(), 0u) << "nothing mapped for what the pool did not hold";
}

TEST_P(Arena, SharedObjectsLiveInItAndGiveTheirSlotBackWhenTheLastOwnerGoes) {
    struct Part {
        std::uint64_t a = 1, b = 2;
    };
    // Keeps the arena from becoming empty when `p` goes. Otherwise it would start again at its
    // front, and the check of the reused slot would prove nothing about single frees.
    auto holder = std::allocate_shared<Part>(ArenaAllocator<Part>(&arena));
    std::weak_ptr<Part> watch = holder;
    auto p = std::allocate_shared<Part>(ArenaAllocator<Part>(&arena));
    EXPECT_TRUE(arena.owns(p.get()));
    const void* slot = p.get();
    EXPECT_EQ(arena.live(), 2u);
    p.reset();
    EXPECT_EQ(arena.live(), 1u);
    // The new object dies at the end of this statement, so only its address is compared and the
    // live count falls back to 1.
    EXPECT_EQ(std::allocate_shared<Part>(ArenaAllocator<Part>(&arena)).get(), slot);
    holder.reset();
    // allocate_shared puts the object and its counts in one block. The Part is destroyed with its
    // last owner, but the slot stays taken until the weak pointer goes too.
    EXPECT_EQ(arena.live(), 1u) << "a weak owner keeps the block";
    watch.reset();
    EXPECT_EQ(arena.live(), 0u);
    // Without an arena the allocator is the normal heap's.
    auto onHeap = std::allocate_shared<Part>(ArenaAllocator<Part>());
    EXPECT_FALSE(arena.owns(onHeap.get()));
    EXPECT_EQ(onHeap->b, 2u);
}

TEST_P(Arena, ThreadsMayMakeAndFreeAtOnce) {
    constexpr int kThreads = 4, kEach = 2000;
    std::vector<std::thread> threads;
    std::vector<std::size_t> wrong(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::vector<std::uint64_t*> mine;
            for (int i = 0; i < kEach; ++i) {
                auto* p = static_cast<std::uint64_t*>(arena.allocate(64));
                // The upper half holds the thread and the lower half the turn, so a slot given to
                // two threads at once shows a foreign number in its upper half.
                for (int w = 0; w < 8; ++w) p[w] = std::uint64_t(t) << 32 | std::uint64_t(i);
                mine.push_back(p);
                // Freeing the oldest slot on every third turn mixes frees with the other threads'
                // allocations. Of 2000 slots 667 are freed here, and the other 1333 are checked
                // and freed below.
                if (i % 3 == 0) {
                    arena.deallocate(mine.front(), 64);
                    mine.erase(mine.begin());
                }
            }
            for (std::uint64_t* p : mine) {
                for (int w = 0; w < 8; ++w) wrong[t] += p[w] >> 32 != std::uint64_t(t);
                arena.deallocate(p, 64);
            }
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0u) << "thread " << t;
    EXPECT_EQ(arena.live(), 0u);
}

#if defined(__SANITIZE_ADDRESS__)
TEST_P(Arena, AFreedSlotIsPoisonedUntilItIsMadeAgain) {
    // Holds the arena non-empty, so that freeing `p` returns a single slot and does not reset the
    // region.
    void* keep = arena.allocate(96);
    void* p = arena.allocate(96);
    EXPECT_FALSE(__asan_address_is_poisoned(p));
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(p) + 96)) << "the unused rest of the region";
    arena.deallocate(p, 96);
    // The region stays mapped after a free, so a late use would go unnoticed without the poison.
    // It has to cover the slot from its first byte to its last, 95.
    EXPECT_TRUE(__asan_address_is_poisoned(p));
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(p) + 95));
    EXPECT_EQ(arena.allocate(96), p);
    EXPECT_FALSE(__asan_address_is_poisoned(static_cast<char*>(p) + 95));
    arena.deallocate(p, 96);
    arena.deallocate(keep, 96);
}
#endif

}  // namespace
