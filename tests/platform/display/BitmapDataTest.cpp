/*
 * Pins down BitmapData's pixel rules: clipping, blending, channel and threshold operations, the
 * premultiplied form used for drawing, cropping, and the PNG and pixel-run codecs. Tests act on
 * small images and compare exact 32-bit ARGB values; numbered and tag share one formula, so a
 * copied pixel tells its source position. The storage tests switch images between straight and
 * premultiplied pixels and check that reads and drawing agree with a copy taken beforehand. The
 * codec tests make round trips, then feed damaged bytes and look for the file's name in the error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/Filters.h"

using namespace platform::display;
using platform::geom::Point;
using platform::geom::Rectangle;

namespace {

// A 4 x 4 image whose pixel (x, y) is 0xFF000000 | (x << 16) | (y << 8) | 0x7 — each one tells where it came from.
BitmapData numbered(int w = 4, int h = 4) {
    // Transparent, so that setPixel32 keeps the alpha it is given. Each coordinate has 8 bits, so
    // sides up to 256 keep the tags distinct.
    BitmapData b(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setPixel32(x, y, 0xFF000007u | std::uint32_t(x) << 16 | std::uint32_t(y) << 8);
    return b;
}

// Must stay the same formula as in numbered, since tests compare the two: tag(2, 1) is 0xFF020107.
std::uint32_t tag(int x, int y) { return 0xFF000007u | std::uint32_t(x) << 16 | std::uint32_t(y) << 8; }

TEST(BitmapData, Construction) {
    struct Case {
        bool transparent;
        std::uint32_t fill;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {true, 0xFFFFFFFF, 0xFFFFFFFF},
        {true, 0x00FF0000, 0x00FF0000},  // below 0x1000000: fully transparent
        {true, 0x80102030, 0x80102030},
        {false, 0x00FF0000, 0xFFFF0000},  // an opaque image has no alpha
    };
    for (const auto& c : cases) {
        // The last pixel is read, not the first, so the fill must have reached the end of the
        // image.
        BitmapData b(3, 2, c.transparent, c.fill);
        EXPECT_EQ(b.getPixel32(2, 1), c.expected) << std::hex << c.fill;
    }
    BitmapData d(2, 2);
    EXPECT_EQ(d.getPixel32(0, 0), 0xFFFFFFFFu);  // default opaque white
    EXPECT_TRUE(d.transparent());
    // A negative side becomes 0 rather than an error, while 100000 x 100000, ten thousand million
    // pixels, is refused.
    EXPECT_EQ(BitmapData(-3, 5).width(), 0);
    EXPECT_THROW(BitmapData(100000, 100000), ImageError);
}

TEST(BitmapData, OutsideReadsGiveZeroAndWritesAreSkipped) {
    BitmapData b(2, 2, true, 0xFF112233);
    const Point outside[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {-100000, 7}};
    for (auto p : outside) {
        EXPECT_EQ(b.getPixel32(int(p.x), int(p.y)), 0u);
        EXPECT_EQ(b.getPixel(int(p.x), int(p.y)), 0u);
        b.setPixel32(int(p.x), int(p.y), 0xFFFF0000);
        b.setPixel(int(p.x), int(p.y), 0xFF0000);
    }
    // In a 2-wide image the unchecked index of (2, 0) is 2, which is pixel (0, 1). A missing
    // bounds check would therefore show up as a changed pixel here.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(b.getPixel32(x, y), 0xFF112233u);
}

TEST(BitmapData, PixelAccessors) {
    BitmapData b(2, 1, true, 0x40000000);
    b.setPixel(0, 0, 0xABCDEF);  // keeps alpha
    EXPECT_EQ(b.getPixel32(0, 0), 0x40ABCDEFu);
    EXPECT_EQ(b.getPixel(0, 0), 0xABCDEFu);
    b.setPixel32(1, 0, 0x01020304);
    EXPECT_EQ(b.getPixel32(1, 0), 0x01020304u);  // straight storage: exact even at low alpha

    BitmapData opaque(1, 1, false, 0);
    // The given alpha 0x10 is dropped and reads back as 0xFF, since the image is opaque.
    opaque.setPixel32(0, 0, 0x10203040);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF203040u);
}

TEST(BitmapData, FillRectIsClipped) {
    struct Case {
        const char* name;
        Rectangle r;
        const char* rows;  // 4 x 3, '#' filled
    };
    // Clipping keeps the overlap: x from -2 with width 3 ends before 1, so column 0 alone is
    // filled. In the last case 0.9, 1.9, 1.9, 1.2 become 0, 1, 1, 1, which is pixel (0, 1);
    // rounding would give 1, 2, 2, 1.
    const Case cases[] = {
        {"inside", {1, 1, 2, 1}, "....|.##.|...."},
        {"over the top left", {-2, -2, 3, 4}, "#...|#...|...."},
        {"over the bottom right", {3, 2, 10, 10}, "....|....|...#"},
        {"whole and more", {-5, -5, 50, 50}, "####|####|####"},
        {"outside", {4, 0, 2, 2}, "....|....|...."},
        {"negative size", {2, 2, -1, -1}, "....|....|...."},
        {"fractions truncate", {0.9, 1.9, 1.9, 1.2}, "....|#...|...."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapData b(4, 3, true, 0);
        b.fillRect(c.r, 0xFF00FF00);
        std::string got;
        for (int y = 0; y < 3; ++y) {
            if (y) got += '|';
            for (int x = 0; x < 4; ++x) got += b.getPixel32(x, y) ? '#' : '.';
        }
        EXPECT_EQ(got, c.rows);
    }
}

TEST(BitmapData, CopyPixelsPlainIsClippedAtBothEnds) {
    BitmapData src = numbered();
    struct Case {
        const char* name;
        Rectangle srcRect;
        Point dest;
        Point probe;         // in the destination
        std::uint32_t want;  // expected there
    };
    // Clipping the source must move the destination along with it. Source columns -1, 0 and 1 aim
    // at 0, 1 and 2, so column 0 stays unwritten and source (0, 0) lands at x = 1. With the
    // destination at (-2, -1), pixel (0, 0) comes from source (2, 1).
    const Case cases[] = {
        {"straight copy", {1, 1, 2, 2}, {0, 0}, {1, 1}, tag(2, 2)},
        {"source rect hanging over the left", {-1, 0, 3, 1}, {0, 0}, {1, 0}, tag(0, 0)},
        {"nothing left of it written", {-1, 0, 3, 1}, {0, 0}, {0, 0}, 0},
        {"negative destination", {0, 0, 4, 4}, {-2, -1}, {0, 0}, tag(2, 1)},
        {"beyond the destination", {0, 0, 4, 4}, {3, 3}, {3, 3}, tag(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapData dst(4, 4, true, 0);
        dst.copyPixels(src, c.srcRect, c.dest);
        EXPECT_EQ(dst.getPixel32(int(c.probe.x), int(c.probe.y)), c.want);
    }
}

TEST(BitmapData, CopyPixelsOntoItselfReadsTheOldPixels) {
    BitmapData b = numbered();
    // Columns 0 to 2 move one to the right over themselves. Copying in place from left to right
    // would read pixels already overwritten and spread column 0 along the row.
    b.copyPixels(b, {0, 0, 3, 4}, {1, 0});
    EXPECT_EQ(b.getPixel32(1, 0), tag(0, 0));
    EXPECT_EQ(b.getPixel32(2, 0), tag(1, 0));
    EXPECT_EQ(b.getPixel32(3, 0), tag(2, 0));
}

TEST(BitmapData, CopyPixelsWithoutMergeWritesAlphaWhole) {
    BitmapData src(1, 1, true, 0x00000000);
    BitmapData dst(1, 1, true, 0xFF123456);
    // Without merging, a clear source pixel replaces an opaque one instead of leaving it visible.
    dst.copyPixels(src, src.rect(), {0, 0});
    EXPECT_EQ(dst.getPixel32(0, 0), 0u);
}

TEST(BitmapData, CopyPixelsMergeBlendsOver) {
    struct Case {
        std::uint32_t src, dst, want;
    };
    // Third case: alpha 0x80 is 128 of 255, so red gives 128 (0x80), blue keeps 255 * 127 / 255 =
    // 127 (0x7F), and alpha adds up to 255.
    const Case cases[] = {
        {0xFFFF0000, 0xFF0000FF, 0xFFFF0000},
        {0x00FF0000, 0xFF0000FF, 0xFF0000FF},
        {0x80FF0000, 0xFF0000FF, 0xFF80007F},
        {0x80FF0000, 0x00000000, 0x80FF0000},  // over nothing the colour stays exact
    };
    for (const auto& c : cases) {
        BitmapData s(1, 1, true, c.src), d(1, 1, true, c.dst);
        d.copyPixels(s, s.rect(), {0, 0}, nullptr, {}, true);
        EXPECT_EQ(d.getPixel32(0, 0), c.want) << std::hex << c.src << " over " << c.dst;
    }
}

TEST(BitmapData, CopyPixelsWithAlphaBitmap) {
    BitmapData src(2, 1, true, 0xFF336699);
    BitmapData mask(2, 1, true, 0);
    mask.setPixel32(0, 0, 0x80000000);
    mask.setPixel32(1, 0, 0x00FFFFFF);
    {
        // The mask's alpha replaces (multiplies) the source alpha; the colour stays.
        BitmapData dst(2, 1, true, 0);
        // Only the mask's alpha counts: its second pixel is white but clear, so nothing is merged
        // there. At the first, 255 * 128 / 255 gives 0x80.
        dst.copyPixels(src, src.rect(), {0, 0}, &mask, {0, 0}, true);
        EXPECT_EQ(dst.getPixel32(0, 0), 0x80336699u);
        EXPECT_EQ(dst.getPixel32(1, 0), 0u);
    }
    {
        // alphaPoint shifts the mask; where it runs out the alpha is 0.
        BitmapData dst(2, 1, true, 0);
        // Pixel 0 takes mask pixel 1, whose alpha is 0, and pixel 1 falls outside the mask.
        // Without merging, the source colour is still written, with alpha 0.
        dst.copyPixels(src, src.rect(), {0, 0}, &mask, {1, 0}, false);
        EXPECT_EQ(dst.getPixel32(0, 0), 0x00336699u);
        EXPECT_EQ(dst.getPixel32(1, 0), 0x00336699u);
    }
    {
        // Merged over an opaque destination the result blends.
        BitmapData dst(1, 1, true, 0xFF000000);
        // Over black each channel is scaled by 128 / 255 and rounded: 0x33 (51) gives 25.6, so
        // 0x1A; 0x66 gives 51.2, so 0x33; 0x99 gives 76.8, so 0x4D.
        dst.copyPixels(src, {0, 0, 1, 1}, {0, 0}, &mask, {0, 0}, true);
        EXPECT_EQ(dst.getPixel32(0, 0), 0xFF1A334Du);
    }
}

TEST(BitmapData, Threshold) {
    BitmapData b(3, 1, true, 0);
    b.setPixel32(0, 0, 0xFF00FF00);
    b.setPixel32(1, 0, 0x8000FF00);  // same colour, not opaque
    b.setPixel32(2, 0, 0xFF0000FF);
    // The full mask compares alpha too, so the half-clear green fails the test. Source and
    // destination are one image, so copying the failing pixels leaves them as they were. The
    // result counts the pixels that passed.
    int n = b.threshold(b, b.rect(), {0, 0}, "==", 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF, true);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(b.getPixel32(1, 0), 0x8000FF00u);
    EXPECT_EQ(b.getPixel32(2, 0), 0xFF0000FFu);

    struct Case {
        const char* op;
        const char* passes;  // of source alphas 0x10, 0x80, 0xF0 against 0x80 under an alpha mask
    };
    // The comparison must be unsigned: as signed numbers 0x80000000 and 0xF0000000 are negative
    // and would sort below 0x10000000.
    const Case cases[] = {{"<", "x.."}, {"<=", "xx."}, {">", "..x"}, {">=", ".xx"}, {"==", ".x."}, {"!=", "x.x"}};
    BitmapData src(3, 1, true, 0);
    src.setPixel32(0, 0, 0x10FFFFFF);
    src.setPixel32(1, 0, 0x80FFFFFF);
    src.setPixel32(2, 0, 0xF0FFFFFF);
    for (const auto& c : cases) {
        BitmapData dst(3, 1, true, 0);
        // The last argument is false, so failing pixels are not copied and stay 0; 0xFF000001
        // marks those that passed.
        dst.threshold(src, src.rect(), {0, 0}, c.op, 0x80000000, 0xFF000001, 0xFF000000, false);
        std::string got;
        for (int x = 0; x < 3; ++x) got += dst.getPixel32(x, 0) == 0xFF000001 ? 'x' : '.';
        EXPECT_EQ(got, c.passes) << c.op;
    }
    BitmapData dst(3, 1, true, 0);
    // An unknown operator is an error, not a comparison that never passes.
    EXPECT_THROW(dst.threshold(src, src.rect(), {0, 0}, "=<", 0, 0), std::invalid_argument);
}

TEST(BitmapData, ThresholdCopySourceFillsTheFailures) {
    BitmapData src = numbered(2, 1);
    BitmapData dst(2, 1, true, 0x12345678);
    // Pixel 0 matches and turns green. Pixel 1 fails and is taken from the source, replacing the
    // 0x12345678 that was there.
    dst.threshold(src, src.rect(), {0, 0}, "==", tag(0, 0), 0xFF00FF00, 0xFFFFFFFF, true);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(dst.getPixel32(1, 0), tag(1, 0));
}

TEST(BitmapData, CopyChannel) {
    BitmapData src(2, 1, true, 0);
    src.setPixel32(0, 0, 0x40AA0000);
    src.setPixel32(1, 0, 0xC0000000);
    BitmapData dst(2, 1, true, 0xFF123456);
    // Alpha moves alone: 0x40 and 0xC0 arrive while the colour 0x123456 stays.
    dst.copyChannel(src, src.rect(), {0, 0}, BitmapDataChannel::ALPHA, BitmapDataChannel::ALPHA);
    EXPECT_EQ(dst.getPixel32(0, 0), 0x40123456u);
    EXPECT_EQ(dst.getPixel32(1, 0), 0xC0123456u);
    // One source pixel aimed at x = 1: its red 0xAA replaces the blue 0x56 there, and the other
    // three channels keep their values.
    dst.copyChannel(src, {0, 0, 1, 1}, {1, 0}, BitmapDataChannel::RED, BitmapDataChannel::BLUE);
    EXPECT_EQ(dst.getPixel32(1, 0), 0xC01234AAu);
    // An opaque destination keeps its alpha.
    BitmapData opaque(1, 1, false, 0xFF000000);
    opaque.copyChannel(src, src.rect(), {0, 0}, BitmapDataChannel::ALPHA, BitmapDataChannel::ALPHA);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF000000u);
}

TEST(BitmapData, GetAndSetPixelsRoundTrip) {
    BitmapData b = numbered();
    // Two pixels of 4 bytes each, the first of them (1, 2), so its red byte is x = 1 and its green
    // byte is y = 2.
    std::vector<std::uint8_t> bytes = b.getPixels({1, 2, 2, 1});
    ASSERT_EQ(bytes.size(), 8u);
    // Big-endian ARGB per pixel.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(bytes[2], 0x02);
    EXPECT_EQ(bytes[3], 0x07);

    std::vector<std::uint8_t> all = b.getPixels(b.rect());
    BitmapData c(4, 4, true, 0);
    // The result is the number of pixels written, not of bytes: 16 pixels from 64 bytes.
    EXPECT_EQ(c.setPixels(c.rect(), all), 16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(c.getPixel32(x, y), tag(x, y));

    // A clipped rectangle reads only the inside.
    EXPECT_EQ(b.getPixels({3, 3, 5, 5}).size(), 4u);
    EXPECT_TRUE(b.getPixels({9, 9, 1, 1}).empty());
}

TEST(BitmapData, SetPixelsWithTooFewBytesWritesWhatIsThere) {
    BitmapData b(2, 2, true, 0);
    std::vector<std::uint8_t> bytes = {0xFF, 1, 2, 3, 0xFF, 4, 5, 6, 0xFF, 7};  // two and a half pixels
    // The two bytes left over do not make a pixel, so (0, 1) is not partly written and keeps its
    // 0.
    EXPECT_EQ(b.setPixels(b.rect(), bytes), 2);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF010203u);
    EXPECT_EQ(b.getPixel32(1, 0), 0xFF040506u);
    EXPECT_EQ(b.getPixel32(0, 1), 0u);
}

TEST(BitmapData, ApplyColorMatrixFilter) {
    BitmapData src(1, 1, true, 0x80102030);
    // Swap red and blue, double alpha, add 10 to green.
    ColorMatrixFilter f({0, 0, 1, 0, 0, 0, 1, 0, 0, 10, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0});
    BitmapData dst(2, 1, true, 0);
    // Each row of the matrix holds factors for red, green, blue and alpha, then an offset. From
    // 0x80102030, red becomes 0x30, green 0x20 + 10 = 0x2A and blue 0x10. The destination point
    // moves the result to x = 1.
    dst.applyFilter(src, src.rect(), {1, 0}, f);
    EXPECT_EQ(dst.getPixel32(0, 0), 0u);
    EXPECT_EQ(dst.getPixel32(1, 0), 0xFF302A10u);  // alpha 256 clamps to 255
    // In place.
    BitmapData self(1, 1, true, 0xFF010203);
    // The default filter is the identity, so filtering an image into itself must leave it
    // unchanged.
    self.applyFilter(self, self.rect(), {0, 0}, ColorMatrixFilter());
    EXPECT_EQ(self.getPixel32(0, 0), 0xFF010203u);
}

TEST(BitmapData, PremultipliedCacheFollowsWrites) {
    BitmapData b(1, 1, true, 0x80FF0000);
    // Red is scaled by its alpha: 255 * 128 / 255 = 128, hence 0x80800000.
    EXPECT_EQ(b.premultiplied()[0], 0x80800000u);
    // The version lets users of the pixels notice a write, so it has to change with one. The
    // premultiplied form must follow as well, after setPixel32 and fillRect alike.
    auto v = b.version();
    b.setPixel32(0, 0, 0xFF00FF00);
    EXPECT_NE(b.version(), v);
    EXPECT_EQ(b.premultiplied()[0], 0xFF00FF00u);
    b.fillRect(b.rect(), 0);
    EXPECT_EQ(b.premultiplied()[0], 0u);
}

TEST(BitmapData, OpaquePixelsAreTheirOwnPremultipliedForm) {
    BitmapData opaque(2, 2, true, 0xFF336699);
    // The pointers are compared, not the values: at alpha 255 premultiplying changes nothing, so
    // no second buffer is needed.
    EXPECT_EQ(opaque.premultiplied(), opaque.pixels());
    // One faint pixel and the form is a copy again, premultiplied.
    opaque.setPixel32(1, 1, 0x80FF0000);
    ASSERT_NE(opaque.premultiplied(), opaque.pixels());
    EXPECT_EQ(opaque.premultiplied()[0], 0xFF336699u);
    EXPECT_EQ(opaque.premultiplied()[3], 0x80800000u);
    // A copy of an opaque image reads its own pixels, not the original's.
    BitmapData solid(1, 1, false, 0x00123456);
    EXPECT_EQ(solid.premultiplied()[0], 0xFF123456u);
    // The original is changed after copying. A copy still pointing at the original's buffer would
    // read black here instead of 0xFF123456.
    BitmapData copy = solid;
    solid.setPixel32(0, 0, 0xFF000000);
    EXPECT_EQ(copy.premultiplied(), copy.pixels());
    EXPECT_EQ(copy.premultiplied()[0], 0xFF123456u);
}

TEST(BitmapData, DisposeEmptiesTheImage) {
    BitmapData b(3, 3);
    // After this the image is 0 x 0, so the calls below find no pixel to read or write and must
    // simply do nothing.
    b.dispose();
    EXPECT_EQ(b.width(), 0);
    EXPECT_EQ(b.height(), 0);
    EXPECT_EQ(b.getPixel32(0, 0), 0u);
    b.setPixel32(0, 0, 1);
    b.fillRect({0, 0, 5, 5}, 1);
    EXPECT_TRUE(b.getPixels({0, 0, 5, 5}).empty());
}

// An image that kept only its drawing copy: every read and write acts as on
// the outside of an image, while what is drawn stays.
TEST(BitmapData, AnImageWithoutReadablePixelsDrawsAndReadsAsNothing) {
    BitmapData b = numbered(2, 2);
    b.setPixel32(1, 1, 0x80FF0000u);
    // Taken while the straight pixels still exist, as the reference that each later write is
    // compared with.
    const std::vector<std::uint32_t> drawing(b.premultiplied(), b.premultiplied() + 4);
    BitmapData other = numbered(2, 2);
    b.keepDrawingCopyOnly();
    EXPECT_FALSE(b.readable());
    EXPECT_EQ(b.width(), 2);
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case writes[] = {
        {"setPixel32", [&] { b.setPixel32(0, 0, 0xFFFFFFFFu); }},
        {"setPixel", [&] { b.setPixel(0, 0, 0xFFFFFF); }},
        {"fillRect", [&] { b.fillRect(b.rect(), 0xFFFFFFFFu); }},
        {"copyPixels into",
         [&] {
             b.copyPixels(other, other.rect(), {0, 0});
         }},
        {"applyFilter into",
         [&] {
             b.applyFilter(other, other.rect(), {0, 0}, ColorMatrixFilter());
         }},
        {"threshold into",
         [&] {
             // Any pixel is >= 0, so a count of 0 shows that the image took no writes, not that
             // nothing matched.
             EXPECT_EQ(b.threshold(other, other.rect(), {0, 0}, ">=", 0, 0xFFFFFFFFu), 0);
         }},
        {"setPixels", [&] { EXPECT_EQ(b.setPixels(b.rect(), std::vector<std::uint8_t>(16, 0xFF)), 0); }},
        {"copyChannel into",
         [&] {
             b.copyChannel(other, other.rect(), {0, 0}, BitmapDataChannel::RED, BitmapDataChannel::BLUE);
         }},
        {"setFromPremultiplied", [&] { b.setFromPremultiplied(other.premultiplied(), 8); }},
    };
    for (const Case& c : writes) {
        SCOPED_TRACE(c.name);
        c.act();
        // Checked after each write, so a failure names the call that touched the drawing copy.
        // Reads give 0 although pixel (1, 1) was set to 0x80FF0000.
        EXPECT_EQ(std::vector<std::uint32_t>(b.premultiplied(), b.premultiplied() + 4), drawing);
        EXPECT_EQ(b.getPixel32(1, 1), 0u);
        EXPECT_TRUE(b.getPixels(b.rect()).empty());
    }
    // Without merging, copying zeros would have erased the target, so an unchanged pixel shows
    // that no copy took place.
    other.copyPixels(b, b.rect(), {0, 0});
    EXPECT_EQ(other.getPixel32(0, 0), tag(0, 0)) << "nothing is copied out of it";
    EXPECT_THROW(b.encodePng(), ImageError);
    // Copying keeps the unreadable state and carries the drawing pixels along.
    BitmapData copy = b;
    EXPECT_FALSE(copy.readable());
    EXPECT_EQ(std::vector<std::uint32_t>(copy.premultiplied(), copy.premultiplied() + 4), drawing);

    // Clears the drawing copy of an unreadable image; on the readable one below the same call
    // changes nothing.
    b.clearDrawingCopy();
    EXPECT_EQ(std::vector<std::uint32_t>(b.premultiplied(), b.premultiplied() + 4), std::vector<std::uint32_t>(4, 0));
    other.clearDrawingCopy();
    EXPECT_EQ(other.getPixel32(0, 0), tag(0, 0)) << "a readable image keeps its pixels";

    // An image made for drawing alone starts out clear and has the same size limit as an ordinary
    // one.
    auto made = BitmapData::drawingOnly(3, 2);
    EXPECT_EQ(made->width(), 3);
    EXPECT_FALSE(made->readable());
    EXPECT_EQ(std::vector<std::uint32_t>(made->premultiplied(), made->premultiplied() + 6),
              std::vector<std::uint32_t>(6, 0));
    EXPECT_THROW(BitmapData::drawingOnly(100000, 100000), ImageError);
}

// An image held in drawing form keeps its premultiplied pixels alone while
// it is only drawn; every read and write then acts exactly as on the image
// it was, straight pixels that premultiplying changes included.
TEST(BitmapData, AnImageHeldInDrawingFormReadsWritesAndDrawsAsBefore) {
    constexpr int kSide = 256;  // 256 KiB of pixels: large enough to be worth holding so
    // Art with opaque insides, faint edges and a few clear pixels that still carry a colour.
    auto art = [](int side) {
        BitmapData b(side, side, true, 0xFF336699u);
        // Row 0 runs through the alphas from 0 to 255 and column 0 has alpha 1. At such low alphas
        // premultiplying rounds colour away, so the straight values cannot all be worked out again
        // from the drawing form.
        for (int i = 0; i < side; ++i) {
            b.setPixel32(i, 0, std::uint32_t(i & 0xFF) << 24 | 0x00FF8040u);
            b.setPixel32(0, i, 0x01FFFFFFu);
        }
        b.setPixel32(5, 5, 0x00ABCDEFu);
        return b;
    };
    // Pixels that differ from their neighbours (no runs), a quarter of them
    // clear with a colour: too many for the exact straight pixels to be kept aside.
    auto noisy = [](int side) {
        BitmapData b(side, side, true, 0);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                b.setPixel32(x, y, (x % 4 == 0 ? 0u : 0xFF000000u) | (std::uint32_t(x * 7 + y * 13) & 0xFFFFFFu));
        return b;
    };
    struct Case {
        const char* what;
        BitmapData image;
        bool held;  // whether the straight pixels are let go
    };
    Case cases[] = {
        {"faint edges", art(kSide), true},
        {"small", art(64), false},
        {"opaque: its own premultiplied form", BitmapData(kSide, kSide, true, 0xFF102030u), false},
        {"every pixel clear with a colour: nothing to gain", BitmapData(kSide, kSide, true, 0x00FFFFFFu), false},
        {"faint pixels that would not come back, one by one", noisy(kSide), false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        BitmapData& b = c.image;
        // A copy made before holding, with its straight pixels intact, is the reference for each
        // check below.
        const BitmapData before = b;
        const std::size_t n = std::size_t(b.width()) * std::size_t(b.height());
        const std::vector<std::uint32_t> drawn(before.premultiplied(), before.premultiplied() + n);
        // Decoded from its pixel runs, it comes in the form holding would give it.
        const auto decoded = BitmapData::decodeRuns(before.encodeRuns(), c.what);
        EXPECT_EQ(decoded->holdsStraightPixels(), !c.held) << "decoded";
        EXPECT_EQ(std::vector<std::uint32_t>(decoded->premultiplied(), decoded->premultiplied() + n), drawn);
        EXPECT_EQ(decoded->getPixels(decoded->rect()), before.getPixels(before.rect()));
        // Read before holding: dropping the straight pixels is a change of storage, not of
        // content, so the version must not move.
        const std::uint64_t version = b.version();
        b.holdDrawingForm();
        EXPECT_EQ(b.holdsStraightPixels(), !c.held);
        EXPECT_EQ(b.version(), version) << "the pixels did not change: caches built from them hold";
        EXPECT_EQ(std::vector<std::uint32_t>(b.premultiplied(), b.premultiplied() + n), drawn);
        // Has to be made before the read below, which brings the straight pixels back and would
        // leave no held image to copy.
        const BitmapData copy = b;
        // In the art this pixel is 0x00ABCDEF, which premultiplies to 0. Getting its colour back
        // shows that such values are kept apart from the drawing form.
        EXPECT_EQ(b.getPixel32(5, 5), before.getPixel32(5, 5));
        EXPECT_TRUE(b.holdsStraightPixels()) << "a read brings the straight pixels back";
        EXPECT_EQ(b.getPixels(b.rect()), before.getPixels(before.rect()));
        EXPECT_EQ(b.encodeRuns(), before.encodeRuns());
        EXPECT_EQ(std::vector<std::uint32_t>(b.premultiplied(), b.premultiplied() + n), drawn);
        EXPECT_EQ(copy.getPixels(copy.rect()), before.getPixels(before.rect())) << "a copy made while held";
        // Copied out of and written while held.
        BitmapData out(4, 1, true, 0);
        BitmapData written = copy;
        // Reading the copy above brought back its straight pixels, so this image is put in drawing
        // form again before it serves as a source.
        written.holdDrawingForm();
        out.copyPixels(written, {0, 0, 4, 1}, {0, 0});
        EXPECT_EQ(out.getPixels(out.rect()), before.getPixels({0, 0, 4, 1}));
        // Held once more, so that the write below meets an image in drawing form. The other pixels
        // must keep their exact values through it.
        written.holdDrawingForm();
        written.setPixel32(1, 1, 0x80FF0000u);
        // The index is one row plus one, pixel (1, 1), with red scaled from 255 to 128.
        EXPECT_EQ(written.premultiplied()[std::size_t(b.width()) + 1], 0x80800000u);
        EXPECT_EQ(written.getPixel32(0, 0), before.getPixel32(0, 0));
        EXPECT_EQ(written.getPixel32(5, 5), before.getPixel32(5, 5));
        EXPECT_EQ(written.getPixel32(1, 1), 0x80FF0000u);
    }
}

// A mostly clear image cut to its visible pixels holds them as the whole
// image did (in drawing form when it was), and the whole image it stands for
// is made again from it, drawn the same.
TEST(BitmapData, ACropOfTheVisiblePixelsHoldsThemAsTheWholeImageDid) {
    // Clear, a few clear pixels keeping a colour (one in the held part), and
    // a block of every alpha at (300, 141) to (403, 220).
    auto art = [] {
        BitmapData b(512, 512, true, 0);
        // These pixels have colour but alpha 0, so they must not widen the visible bounds. The one
        // at (297, 137) falls in the margin of the cut, where its colour has to survive.
        b.fillRect({0, 10, 100, 1}, 0x00ABCDEFu);
        b.setPixel32(297, 137, 0x00123456u);
        for (int y = 141; y < 221; ++y)
            for (int x = 300; x < 404; ++x)
                b.setPixel32(x, y, std::uint32_t((x * 7 + y) % 256) << 24 | std::uint32_t(x * 3 + y * 5) % 0xFFFFFFu);
        return b;
    };
    struct Case {
        const char* what;
        std::function<std::shared_ptr<BitmapData>()> make;
        bool drawingForm;
    };
    const Case cases[] = {
        {"straight pixels", [&] { return std::make_shared<BitmapData>(art()); }, false},
        {"held in drawing form",
         [&] {
             auto b = std::make_shared<BitmapData>(art());
             b->holdDrawingForm();
             return b;
         },
         true},
        {"decoded from pixel runs", [&] { return BitmapData::decodeRuns(art().encodeRuns()); }, true},
    };
    const BitmapData plain = art();
    EXPECT_EQ(plain.visibleBounds(), Rectangle(300, 141, 104, 80));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto whole = c.make();
        // Makes sure that the image really starts in the form its case names; otherwise the check
        // on the cut's form would prove nothing.
        ASSERT_EQ(whole->holdsStraightPixels(), !c.drawingForm);
        const std::vector<std::uint32_t> drawn(whole->premultiplied(), whole->premultiplied() + 512 * 512);
        // A margin of 2 clear pixels, the corner on even pixels.
        auto cut = cropClearBorder(*whole, 2, 4);
        ASSERT_TRUE(cut);
        // The block starts at (300, 141). Less the margin of 2 that is (298, 139), and rounding
        // down to multiples of 4 gives (296, 136).
        EXPECT_EQ(cut->crop.x, 296);
        EXPECT_EQ(cut->crop.y, 136);
        EXPECT_EQ(cut->crop.wholeWidth, 512);
        EXPECT_EQ(cut->crop.wholeHeight, 512);
        const BitmapData& held = *cut->data;
        // The far edges take the margin without rounding: 403 + 1 + 2 = 406 and 220 + 1 + 2 = 223,
        // so the cut is 110 x 87.
        ASSERT_EQ(held.width(), 406 - 296);
        ASSERT_EQ(held.height(), 223 - 136);
        EXPECT_EQ(held.holdsStraightPixels(), !c.drawingForm) << "held as the whole image was";
        // The cut has other pixels than the whole image, so something cached by version must not
        // take one for the other.
        EXPECT_NE(held.version(), whole->version());
        for (int y = 0; y < held.height(); ++y)
            for (int x = 0; x < held.width(); ++x)
                ASSERT_EQ(held.premultiplied()[y * held.width() + x], drawn[std::size_t(y + 136) * 512 + (x + 296)])
                    << x << "," << y;
        // Drawn pixels are compared, not straight ones. The coloured clear pixels in row 10 lie
        // outside the cut, and they premultiply to 0 whatever their colour.
        const auto back = held.uncropped(cut->crop);
        ASSERT_EQ(back->width(), 512);
        EXPECT_EQ(std::vector<std::uint32_t>(back->premultiplied(), back->premultiplied() + 512 * 512), drawn)
            << "the whole image draws as it did";
        // An exact comparison of straight pixels, which includes the coloured clear one at (297,
        // 137).
        EXPECT_EQ(held.getPixels(held.rect()), plain.getPixels({296, 136, 110, 87})) << "and reads as it did";
        EXPECT_EQ(back->getPixel32(310, 150), plain.getPixel32(310, 150));
    }

    struct Edge {
        const char* what;
        BitmapData image;
        std::optional<Rectangle> cut;  // the held part; none when the image is left whole
    };
    // The start is 99 - 2 = 97, rounded down to 96. The end would be 102 but stops at 100, which
    // leaves 4 x 4.
    BitmapData corner(100, 100, true, 0);
    corner.setPixel32(99, 99, 0x80FFFFFFu);
    // Visible from 5 to 94. With margin and rounding the cut would run from 0 to 97, or 9409 of
    // 10000 pixels, so the image is left whole.
    BitmapData wide(100, 100, true, 0);
    wide.fillRect({5, 5, 90, 90}, 0xFF00FF00u);
    Edge edges[] = {
        {"visible at the far corner: the cut stops at the edge", corner, Rectangle(96, 96, 4, 4)},
        {"nothing visible: one clear pixel", BitmapData(100, 100, true, 0x00FFFFFFu), Rectangle(0, 0, 1, 1)},
        {"too little to gain", wide, std::nullopt},
        {"opaque", BitmapData(100, 100, false, 0x00000000u), std::nullopt},
    };
    for (Edge& e : edges) {
        SCOPED_TRACE(e.what);
        auto cut = cropClearBorder(e.image, 2, 4);
        // Asserted before either value is used: past this line both are present or both are
        // absent.
        ASSERT_EQ(cut.has_value(), e.cut.has_value());
        if (!cut) continue;
        EXPECT_EQ(Rectangle(cut->crop.x, cut->crop.y, cut->data->width(), cut->data->height()), *e.cut);
    }
}

// ---- PNG ----

std::uint32_t crc32(const std::uint8_t* p, size_t n) {
    std::uint32_t c = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// The process id keeps test runs going on at the same time out of each other's files.
std::filesystem::path tempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("trelvox_display_" + std::to_string(::getpid()) + "_" + name);
}

TEST(BitmapDataPng, RoundTripKeepsEveryPixel) {
    BitmapData b(3, 2, true, 0);
    b.setPixel32(0, 0, 0xFFFF0000);
    b.setPixel32(1, 0, 0x8000FF00);
    b.setPixel32(2, 0, 0x010000FF);
    b.setPixel32(0, 1, 0x00000000);
    b.setPixel32(1, 1, 0xFF123456);
    b.setPixel32(2, 1, 0x7F7F7F7F);
    // PNG stores straight alpha, so faint and clear pixels must return exactly, without rounding
    // through the premultiplied form.
    auto back = BitmapData::decodePng(b.encodePng());
    ASSERT_EQ(back->width(), 3);
    ASSERT_EQ(back->height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(back->getPixel32(x, y), b.getPixel32(x, y)) << x << "," << y;

    auto path = tempPath("round.png");
    b.savePng(path.string());
    // Saving must not leave a temporary file beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    auto loaded = BitmapData::loadPng(path.string());
    EXPECT_EQ(loaded->getPixel32(1, 0), 0x8000FF00u);
    std::filesystem::remove(path);
}

// Passes only when decodePng throws an ImageError whose text contains the name. An exception of
// another type escapes and fails the calling test.
void expectImageError(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    try {
        BitmapData::decodePng(bytes, name);
        ADD_FAILURE() << "no error for " << name;
    } catch (const ImageError& e) {
        EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
}

TEST(BitmapDataPng, DamagedFilesAreErrorsNamingTheFile) {
    std::vector<std::uint8_t> good = BitmapData(4, 4, true, 0xFF00FF00).encodePng();
    expectImageError({}, "empty.png");
    expectImageError({'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "notpng.png");
    // Twenty bytes are the signature, the first chunk's length and type, and the width. Below, 20
    // bytes off the end take the 12-byte end chunk and 8 bytes of the chunk before it.
    expectImageError(std::vector<std::uint8_t>(good.begin(), good.begin() + 20), "cut-header.png");
    expectImageError(std::vector<std::uint8_t>(good.begin(), good.end() - 20), "cut-data.png");

    std::vector<std::uint8_t> flipped = good;
    flipped[flipped.size() / 2 + 10] ^= 0x55;  // inside the compressed data
    expectImageError(flipped, "flipped.png");

    // A header claiming 100000 x 100000 pixels must not make us allocate them.
    std::vector<std::uint8_t> huge = good;
    // 100000 is 0x000186A0, written highest byte first for width and height. They start at byte
    // 16, after the 8-byte signature and the chunk's length and type.
    const std::uint8_t dims[8] = {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0};
    std::copy(dims, dims + 8, huge.begin() + 16);
    // The checksum is made to match again, so the decoder cannot refuse the file for that and has
    // to judge its size. It covers the type and 13 data bytes from byte 12, and is stored at byte
    // 29.
    std::uint32_t crc = crc32(&huge[12], 17);
    for (int i = 0; i < 4; ++i) huge[29 + i] = std::uint8_t(crc >> (24 - 8 * i));
    expectImageError(huge, "huge.png");
}

// ---- pixel runs ----

std::vector<std::uint8_t> runsFile(std::uint32_t w, std::uint32_t h, const std::vector<std::uint32_t>& words) {
    std::vector<std::uint8_t> out = {'T', 'V', 'P', 'R'};
    auto put = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    put(w);
    put(h);
    for (std::uint32_t v : words) put(v);
    return out;
}

// The top bit marks a run. The rest of the token is the count, followed by one pixel for a run or
// by that many pixels otherwise.
constexpr std::uint32_t kRun = 0x80000000u;

TEST(BitmapDataRuns, RoundTripKeepsEveryPixelAndItsPremultipliedForm) {
    struct Case {
        const char* name;
        int w, h;
        std::vector<std::uint32_t> pixels;
    };
    // Runs follow the pixels in row order and may pass the end of a row: five equal pixels in an
    // image 3 wide cover row 0 and part of row 1. A pair gains nothing as a run, since token and
    // pixel take as much room as the two pixels.
    const std::vector<Case> cases = {
        {"one pixel", 1, 1, {0x80FF8000}},
        {"a run across rows", 3, 2, {0xFF010203, 0xFF010203, 0xFF010203, 0xFF010203, 0xFF010203, 0xFF0000FF}},
        {"no two alike", 2, 2, {0x00000000, 0x01020304, 0xFFFFFFFF, 0x7F7F7F7F}},
        {"pairs stay literal", 4, 1, {5, 5, 0xFF000000, 0xFF000000}},
        {"runs and literals mixed", 5, 2, {0, 0, 0, 0, 1, 2, 2, 2, 0xC0A0B0C0, 0xC0A0B0C0}},
    };
    for (const Case& c : cases) {
        BitmapData b(c.w, c.h, true, 0);
        for (int i = 0; i < c.w * c.h; ++i) b.setPixel32(i % c.w, i / c.w, c.pixels[std::size_t(i)]);
        auto back = BitmapData::decodeRuns(b.encodeRuns(), c.name);
        ASSERT_EQ(back->width(), c.w) << c.name;
        ASSERT_EQ(back->height(), c.h) << c.name;
        EXPECT_TRUE(back->transparent()) << c.name;
        for (int i = 0; i < c.w * c.h; ++i) {
            EXPECT_EQ(back->pixels()[i], b.pixels()[i]) << c.name << " pixel " << i;
            EXPECT_EQ(back->premultiplied()[i], b.premultiplied()[i]) << c.name << " pixel " << i;
        }
        // The decoded image is as writable as any other.
        const auto v = back->version();
        // Writing to a decoded image must refresh its drawing form too: 0x80FFFFFF becomes
        // 0x80808080.
        back->setPixel32(0, 0, 0x80FFFFFF);
        EXPECT_NE(back->version(), v) << c.name;
        EXPECT_EQ(back->premultiplied()[0], 0x80808080u) << c.name;
    }
}

TEST(BitmapDataRuns, ReadsTheFormAsWritten) {
    // A run of three, then two literal pixels.
    auto image = BitmapData::decodeRuns(runsFile(5, 1, {kRun | 3, 0xFF112233, 2, 0x00000000, 0x80FF0000}));
    const std::uint32_t expected[] = {0xFF112233, 0xFF112233, 0xFF112233, 0x00000000, 0x80FF0000};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(image->getPixel32(x, 0), expected[x]) << x;
    // Fixes the encoder's exact bytes: two equal pixels come out as a literal token of 2, not as a
    // run.
    EXPECT_EQ(BitmapData(2, 1, true, 0xFF00FF00).encodeRuns(), runsFile(2, 1, {2, 0xFF00FF00, 0xFF00FF00}));
}

TEST(BitmapDataRuns, DamagedFilesAreErrorsNamingTheFileAndTheByte) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    // The size and one whole run end at byte 20, so the byte added next starts a token that is not
    // complete.
    std::vector<std::uint8_t> cutToken = runsFile(2, 1, {kRun | 2, 0xFF000000});
    cutToken.push_back(1);
    // Errors in a token give the position where it starts, and missing pixels the position after
    // it: 12 and 16 for the first token. The files with a bad size mostly have faulty tokens too,
    // so the expected text shows that the size is checked first.
    const std::vector<Case> cases = {
        {"empty", {}, "not a pixel-run file"},
        {"png", BitmapData(1, 1).encodePng(), "not a pixel-run file"},
        {"no width", runsFile(0, 1, {}), "size"},
        {"too wide", runsFile(40000, 1, {kRun | 40000, 0}), "size"},
        {"too many pixels", runsFile(20000, 20000, {kRun | 1, 0}), "size"},
        {"token of none", runsFile(2, 1, {kRun | 0, 0, kRun | 2, 0}), "at byte 12: a token of no pixels"},
        {"run past the end", runsFile(2, 1, {kRun | 3, 0}), "at byte 12: more pixels"},
        {"run without its pixel", runsFile(2, 1, {kRun | 2}), "at byte 16: its pixels are cut short"},
        {"literals cut short", runsFile(3, 1, {3, 1, 2}), "at byte 16: its pixels are cut short"},
        {"token cut short", cutToken, "at byte 20: a token is cut short"},
        {"too few pixels", runsFile(3, 1, {kRun | 2, 0}), "at byte 20: fewer pixels"},
        {"nothing after the size", runsFile(1, 1, {}), "at byte 12: fewer pixels"},
    };
    for (const Case& c : cases) {
        try {
            BitmapData::decodeRuns(c.bytes, std::string(c.name) + ".pxr");
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const ImageError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(std::string(c.name) + ".pxr"), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << c.name << ": " << what;
        }
    }
}

TEST(BitmapDataPng, MissingFileIsAnErrorNamingIt) {
    // The name is never created, and the process id in it makes a leftover file unlikely.
    std::string path = tempPath("does-not-exist.png").string();
    try {
        BitmapData::loadPng(path);
        ADD_FAILURE();
    } catch (const ImageError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
    // This file begins with a valid PNG signature, so it gets past that test and must fail on what
    // follows, still with the path in the error.
    auto corrupt = tempPath("corrupt.png");
    { std::ofstream(corrupt, std::ios::binary) << "\x89PNG\r\n\x1a\n garbage"; }
    try {
        BitmapData::loadPng(corrupt.string());
        ADD_FAILURE();
    } catch (const ImageError& e) {
        EXPECT_NE(std::string(e.what()).find(corrupt.string()), std::string::npos);
    }
    std::filesystem::remove(corrupt);
}

TEST(BitmapDataPng, SaveIntoAMissingFolderFails) {
    BitmapData b(1, 1);
    // The folder is not made on demand: a save that cannot write its file has to throw rather than
    // return as if it had.
    EXPECT_THROW(b.savePng((tempPath("no-such-dir") / "x.png").string()), ImageError);
}

}  // namespace
