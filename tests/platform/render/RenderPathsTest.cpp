// The renderer's ways of drawing the same list agree: pixman's direct
// compositing with cairo's, and a frame drawn in bands with one drawn in a
// single pass, over the whole scene catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Scenes.h"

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

}  // namespace
