// The renderer's ways of drawing the same list agree: pixman's direct
// compositing with cairo's, and a frame drawn in bands with one drawn in a
// single pass, over the whole scene catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Scenes.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "support/ThreadStarts.h"

using namespace platform::display;
using platform::render::SoftwareRenderer;
using platform::render::SoftwareSettings;
using platform::render::Surface;

namespace {

struct Difference {
    int pixels = 0;
    int largest = 0;      // the largest difference of one channel
    long long total = 0;  // of all channels
    int x = -1, y = -1;
    std::uint32_t a = 0, b = 0;
};

Difference compare(const Surface& a, const Surface& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            std::uint32_t pa = a.pixel(x, y), pb = b.pixel(x, y);
            if (pa == pb) continue;
            if (d.pixels++ == 0) {
                d.x = x;
                d.y = y;
                d.a = pa;
                d.b = pb;
            }
            for (int s : {0, 8, 16, 24})
                d.largest = std::max(d.largest, std::abs(int((pa >> s) & 0xFF) - int((pb >> s) & 0xFF)));
        }
    return d;
}

std::string describe(const Difference& d) {
    char text[160];
    std::snprintf(text, sizeof text, "%d pixels differ, by up to %d; the first at %d,%d: 0x%08X against 0x%08X",
                  d.pixels, d.largest, d.x, d.y, d.a, d.b);
    return text;
}

SoftwareSettings settings(bool direct, int bands, int threads = 1) {
    SoftwareSettings s;
    s.directCompositing = direct;
    s.bands = bands;
    s.threads = threads;
    return s;
}

TEST(RenderPaths, DirectCompositingDrawsAsCairoDoes) {
    for (const auto& s : scenes::all()) {
        SCOPED_TRACE(s.name);
        Surface viaCairo(s.width, s.height), direct(s.width, s.height);
        scenes::render(s, viaCairo, settings(false, 1));
        scenes::render(s, direct, settings(true, 1));
        Difference d = compare(viaCairo, direct);
        if (!s.generalTransforms) {
            EXPECT_EQ(d.pixels, 0) << describe(d);
            continue;
        }
        // Scaled and turned images are sampled through a fixed-point matrix
        // fixed at a point of the drawn area that pixman's path chooses
        // without regard to bands: at sampling ties a pixel may take its
        // neighbour, and smoothing weights may move by a unit.
        int area = s.width * s.height;
        EXPECT_LE(d.pixels, area / 20) << describe(d);
        EXPECT_LE(double(d.total) / (4.0 * area), 0.05) << describe(d);
    }
}

TEST(RenderPaths, BandsDrawAsOnePass) {
    for (const auto& s : scenes::all()) {
        SCOPED_TRACE(s.name);
        for (bool direct : {true, false}) {
            Surface whole(s.width, s.height);
            scenes::render(s, whole, settings(direct, 1));
            for (int bands : {2, 3, 7, 64})
                for (int threads : {1, 3}) {
                    SCOPED_TRACE(std::to_string(bands) + " bands on " + std::to_string(threads) + " threads" +
                                 (direct ? ", direct" : ", through cairo"));
                    Surface banded(s.width, s.height);
                    EXPECT_GT(scenes::render(s, banded, settings(direct, bands, threads)), 1);
                    Difference d = compare(whole, banded);
                    EXPECT_EQ(d.pixels, 0) << describe(d);
                }
        }
    }
}

// A renderer whose threads cannot all start (a process at its thread limit)
// draws its bands with those it has, down to the calling thread alone.
TEST(RenderPaths, BandsDrawAsOnePassWhenThreadsCannotStart) {
    for (const auto& s : scenes::all()) {
        SCOPED_TRACE(s.name);
        Surface whole(s.width, s.height);
        scenes::render(s, whole, settings(true, 1));
        for (int starts : {0, 1}) {
            SCOPED_TRACE(std::to_string(starts) + " threads start");
            testsupport::FailingThreadStarts failing(starts);
            Surface banded(s.width, s.height);
            scenes::render(s, banded, settings(true, 7, 4));
            Difference d = compare(whole, banded);
            EXPECT_EQ(d.pixels, 0) << describe(d);
        }
    }
}

// Bitmaps moved by whole pixels once snapped are drawn straight into the
// target's pixels; in bands across threads they draw as cairo draws them
// in one pass, wherever they are cut.
TEST(RenderPaths, SpritesDrawAsCairoDoes) {
    constexpr int kWidth = 64, kHeight = 48;
    // Every kind of source alpha, 13 wide so that rows end part way through a register.
    auto image = std::make_shared<BitmapData>(13, 29, true, 0);
    const std::uint32_t alphas[] = {0, 0x01, 0x7F, 0xFE, 0xFF, 0xFF};
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 13; ++x)
            image->setPixel32(x, y, alphas[(x * 5 + y * 3) % 6] << 24 | std::uint32_t(x * 0x131F07 + y * 0x0B2D41));
    // The same pattern tiled over more than the whole target.
    auto large = std::make_shared<BitmapData>(kWidth + 9, kHeight + 7, true, 0);
    for (int y = 0; y < large->height(); ++y)
        for (int x = 0; x < large->width(); ++x) large->setPixel32(x, y, image->getPixel32(x % 13, y % 29));
    struct Case {
        const char* name;
        double x, y, alpha;
        bool smooth = false;
        // Drawn inside a recoloured container's layer, or recoloured itself.
        bool inGroup = false, recoloured = false;
        bool covering = false;
    };
    const Case cases[] = {
        {"inside", 10.3, 9.6, 1},
        {"off the left and top", -7.5, -11.2, 1},
        {"off the right and bottom", 55.6, 30.4, 1},
        {"off every side", -4.2, -3.5, 1, false, false, false, true},
        {"a constant alpha", 20.2, 4.7, 0.5},
        {"nearly opaque", 20.2, 4.7, 0.999},
        {"faint", 20.2, 4.7, 0.01},
        {"too faint to draw", 20.2, 4.7, 0.003},
        {"smoothed, by whole pixels", 12, 7, 0.8, true},
        {"in a recoloured container", 3.4, 5.2, 0.7, false, true},
        {"recoloured itself", 30.5, 12.5, 1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stage = std::make_shared<Stage>(kWidth, kHeight);
        std::shared_ptr<DisplayObjectContainer> parent = stage;
        if (c.inGroup) {
            auto group = std::make_shared<Sprite>();
            group->setColorTransform(ColorTransform(1, 0.5, 0.8, 1, 0, 20, 0, 0));
            stage->addChild(group);
            parent = group;
        }
        // The image over itself, the second a few rows and columns on.
        for (int i = 0; i < 2; ++i) {
            auto b = std::make_shared<Bitmap>(c.covering ? large : image, c.smooth);
            b->setX(c.x + (c.covering ? -1 : 4) * i);
            b->setY(c.y + (c.covering ? -1 : 3) * i);
            b->setAlpha(c.alpha);
            if (c.recoloured) b->setColorTransform(ColorTransform(0.5, 1, 1, 1, 0, 0, 40, 0));
            parent->addChild(b);
        }
        // A background of every alpha, so that OVER has something to keep.
        auto draw = [&](const SoftwareSettings& settings, Surface& target) {
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    std::uint32_t a = std::uint32_t(x * 4 + y) & 0xFF;
                    target.data()[y * target.strideBytes() / 4 + x] = a << 24 | (a * (y * 5 % 256) / 255) << 8;
                }
            target.markDirty();
            SoftwareRenderer(settings).render(*stage, target, platform::geom::Matrix());
        };
        Surface viaCairo(kWidth, kHeight);
        draw(settings(false, 1), viaCairo);
        for (int bands : {1, 2, 7, kHeight})
            for (int threads : {1, 3}) {
                SCOPED_TRACE(std::to_string(bands) + " bands on " + std::to_string(threads) + " threads");
                Surface direct(kWidth, kHeight);
                draw(settings(true, bands, threads), direct);
                Difference d = compare(viaCairo, direct);
                EXPECT_EQ(d.pixels, 0) << describe(d);
            }
    }
}

}  // namespace
