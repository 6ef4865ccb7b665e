// Large pixel blocks: a freed one is kept as a spare for the next image of
// about its size, and spares go back to the system only as fast as asked.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "platform/display/BitmapData.h"

namespace {

using namespace platform::display;

constexpr std::size_t kMB = std::size_t(1) << 20;
constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

class PixelMemory : public ::testing::Test {
protected:
    void SetUp() override { releaseSparePixelBytes(kAll); }
    void TearDown() override { releaseSparePixelBytes(kAll); }
};

TEST_F(PixelMemory, AFreedBlockServesTheNextImageOfAboutItsSize) {
    struct Case {
        std::size_t next;
        bool reused;
    };
    const Case cases[] = {
        {kMB, true},              // the same size
        {kMB - 5000, true},       // a little smaller, not a whole page count
        {kMB / 2, true},          // half of it
        {kMB / 2 - 8192, false},  // more than half of it would lie unused
        {kMB + 4096, false},      // larger
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        void* first = allocatePixelBytes(kMB);
        freePixelBytes(first, kMB);
        EXPECT_EQ(sparePixelBytes(), kMB);
        void* next = allocatePixelBytes(c.next);
        EXPECT_EQ(next == first, c.reused);
        if (c.reused) {
            EXPECT_EQ(sparePixelBytes(), 0u);
        }
        freePixelBytes(next, c.next);
        releaseSparePixelBytes(kAll);
        EXPECT_EQ(sparePixelBytes(), 0u);
    }
}

TEST_F(PixelMemory, SparesNeverRaiseTheMemoryHeld) {
    void* blocks[3];
    for (void*& b : blocks) b = allocatePixelBytes(kMB);
    const std::size_t held = mappedPixelBytes();
    for (void* b : blocks) freePixelBytes(b, kMB);
    EXPECT_EQ(mappedPixelBytes(), held);  // kept, not unmapped in this frame

    // Too small for any spare: mapped anew, and as many spare bytes go.
    void* small = allocatePixelBytes(300 << 10);
    EXPECT_LE(mappedPixelBytes(), held);
    // Larger than all of them together: every spare goes first.
    void* large = allocatePixelBytes(4 * kMB);
    EXPECT_EQ(sparePixelBytes(), 0u);
    EXPECT_EQ(mappedPixelBytes(), held - 3 * kMB + (300 << 10) + 4 * kMB);
    freePixelBytes(small, 300 << 10);
    freePixelBytes(large, 4 * kMB);
}

TEST_F(PixelMemory, SparesGoBackNoFasterThanTheBudget) {
    void* blocks[3];
    for (void*& b : blocks) b = allocatePixelBytes(kMB);
    for (void* b : blocks) freePixelBytes(b, kMB);
    const std::size_t held = mappedPixelBytes();

    // The budget ends inside a block: whole pages are cut from it.
    releaseSparePixelBytes(kMB + kMB / 2 + 100);
    EXPECT_EQ(sparePixelBytes(), 3 * kMB - (kMB + kMB / 2));
    EXPECT_EQ(mappedPixelBytes(), held - (kMB + kMB / 2));
    releaseSparePixelBytes(100);  // less than a page gives nothing back
    EXPECT_EQ(sparePixelBytes(), 3 * kMB - (kMB + kMB / 2));

    // What is left of the cut block still serves an image that fits it.
    void* again = allocatePixelBytes(kMB / 2);
    EXPECT_EQ(sparePixelBytes(), kMB);
    freePixelBytes(again, kMB / 2);
    releaseSparePixelBytes(kAll);
    EXPECT_EQ(sparePixelBytes(), 0u);
    EXPECT_EQ(mappedPixelBytes(), held - 3 * kMB);
}

TEST_F(PixelMemory, AnImageInAReusedBlockShowsNothingOfTheLastOne) {
    for (bool transparent : {true, false}) {
        SCOPED_TRACE(transparent);
        auto old = std::make_shared<BitmapData>(512, 512, transparent, 0xFF123456u);
        old.reset();
        ASSERT_GE(sparePixelBytes(), std::size_t(512 * 512 * 4));
        auto fresh = std::make_shared<BitmapData>(512, 512, transparent, 0x00000000u);
        EXPECT_EQ(sparePixelBytes(), 0u);
        const std::uint32_t expected = transparent ? 0x00000000u : 0xFF000000u;
        for (int y = 0; y < 512; y += 37)
            for (int x = 0; x < 512; x += 41) ASSERT_EQ(fresh->getPixel32(x, y), expected) << x << "," << y;
        fresh.reset();
        releaseSparePixelBytes(kAll);
    }
}

}  // namespace
