// A quad drawn from the pixels it was resampled into gives what sampling it
// afresh gives, pixel for pixel, under every kind of placing pixman samples,
// and under every alpha once resampled; and it is resampled only once it
// was drawn alike in an earlier frame.
#include "platform/render/DirectCompositor.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"

using platform::display::BitmapData;
using platform::geom::Matrix;
using namespace platform::render;

namespace {

constexpr int kWidth = 64, kHeight = 48;

// Every pixel differs from its neighbours, and alphas run from clear to opaque.
std::shared_ptr<BitmapData> pattern(int w, int h, bool transparent) {
    auto bd = std::make_shared<BitmapData>(w, h, transparent, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t a = transparent ? std::uint32_t((x * 37 + y * 11) % 256) : 255;
            bd->setPixel32(x, y, a << 24 | std::uint32_t(x * 9 % 256) << 16 | std::uint32_t(y * 13 % 256) << 8 | 0x5A);
        }
    return bd;
}

// A premultiplied backdrop of its own pattern.
std::vector<std::uint32_t> backdrop() {
    std::vector<std::uint32_t> px(std::size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t a = std::uint32_t(64 + (x + y) % 192), c = a * std::uint32_t(x % 7) / 7;
            px[std::size_t(y) * kWidth + std::size_t(x)] = a << 24 | c << 16 | (a / 2) << 8 | (a - c);
        }
    return px;
}

std::string firstDifference(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want) {
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "%zu,%zu: 0x%08X resampled, 0x%08X sampled", i % kWidth, i / kWidth,
                          got[i], want[i]);
            return text;
        }
    return "";
}

struct Placing {
    const char* name;
    Matrix matrix;
    bool smooth;
    // A tile's rectangle of the image, or all of it.
    int sx = 0, sy = 0, sw = 0, sh = 0;
    // Larger than the frame it covers, so that an opaque image stays opaque there.
    bool covers = false;
};

}  // namespace

TEST(ResampledQuads, DrawWhatSamplingAfreshDraws) {
    const Matrix turned = [] {
        Matrix m;
        m.rotate(0.4);
        m.scale(0.8, 1.1);
        m.translate(30.25, 2.5);
        return m;
    }();
    const std::vector<Placing> placings = {
        {"half size, smoothed", Matrix(0.5, 0, 0, 0.5, 3, 4), true},
        {"shrunk off the pixel grid", Matrix(0.4, 0, 0, 0.4, 7.3, 5.8), true},
        {"moved by part of a pixel", Matrix(1, 0, 0, 1, 10.5, 3.25), true},
        {"grown, unsmoothed", Matrix(1.5, 0, 0, 1.5, -4, 2.5), false},
        {"turned and skewed", turned, true},
        {"mirrored over an edge", Matrix(-0.75, 0, 0, 0.75, 40, -6), true},
        {"a tile of it, half size", Matrix(0.5, 0, 0, 0.5, 20.5, 11), true, 5, 3, 17, 13},
        {"half size over all of the frame", Matrix(0.5, 0, 0, 0.5, -3.5, -2), true, 0, 0, 0, 0, true},
    };
    const PixelBox frame{0, 0, kWidth, kHeight};
    for (bool transparent : {true, false})
        for (const Placing& p : placings) {
            SCOPED_TRACE(std::string(p.name) + (transparent ? "" : ", opaque image"));
            auto bd = p.covers ? pattern(150, 110, transparent) : pattern(50, 30, transparent);
            DrawList list;
            list.clear(frame);
            Quad q;
            q.image = list.imageIndex(*bd);
            const ImageSource& img = list.images[q.image];
            q.sx = p.sx;
            q.sy = p.sy;
            q.sw = p.sw ? p.sw : img.width;
            q.sh = p.sh ? p.sh : img.height;
            q.matrix = p.matrix;
            q.smooth = p.smooth;
            q.bounds = deviceBox({0, 0, double(q.sw), double(q.sh)}, q.matrix).intersect(frame);
            ASSERT_TRUE(directable(q));

            DirectCache cache;
            ResampledQuads resampled;
            for (int frameNo = 0; frameNo < 4; ++frameNo) {
                // Alphas that the resampled pixels must take as sampling takes them.
                q.alpha = frameNo < 2 ? 1.0 : frameNo == 2 ? 0.61 : 0.003;
                std::vector<std::uint32_t> want = backdrop(), got = backdrop();
                cache.beginFrame(list);
                pixman_image_t* dst =
                    pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, want.data(), kWidth * 4);
                compositeQuad(cache, q, dst, 0, 0, q.bounds, frame);
                pixman_image_unref(dst);

                resampled.beginFrame();
                Sprite sprite;
                const bool made = resampled.sprite(q, img, frame, sprite);
                // The first frame only takes note; a faint enough alpha draws nothing.
                EXPECT_EQ(made, frameNo == 1 || frameNo == 2) << "frame " << frameNo;
                if (!made) continue;
                // Copied rather than blended where every pixel is opaque.
                if (p.covers) {
                    EXPECT_EQ(sprite.opaque, !transparent);
                }
                blendSprite(sprite, got.data(), kWidth, 0, 0, frame);
                ASSERT_EQ(firstDifference(got, want), "") << "frame " << frameNo;
            }
            EXPECT_GT(resampled.bytes(), 0u);
        }
}

TEST(ResampledQuads, WhatIsNoLongerDrawnIsLetGo) {
    const PixelBox frame{0, 0, kWidth, kHeight};
    auto bd = pattern(40, 40, true);
    DrawList list;
    list.clear(frame);
    Quad q;
    q.image = list.imageIndex(*bd);
    q.sw = q.sh = 40;
    q.matrix = Matrix(0.5, 0, 0, 0.5, 1, 1);
    q.smooth = true;
    q.bounds = deviceBox({0, 0, 40, 40}, q.matrix).intersect(frame);
    ResampledQuads resampled;
    Sprite sprite;
    for (int i = 0; i < 2; ++i) {
        resampled.beginFrame();
        resampled.sprite(q, list.images[q.image], frame, sprite);
    }
    EXPECT_GT(resampled.bytes(), 0u);
    // A new version of the image is other pixels: noted, not drawn from the old ones.
    bd->setPixel32(0, 0, 0xFF00FF00);
    list.clear(frame);
    q.image = list.imageIndex(*bd);
    resampled.beginFrame();
    EXPECT_FALSE(resampled.sprite(q, list.images[q.image], frame, sprite));
    for (int i = 0; i < 8; ++i) resampled.beginFrame();
    EXPECT_EQ(resampled.bytes(), 0u);
}
