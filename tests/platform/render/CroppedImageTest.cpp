// A mostly clear image held cropped to its visible part draws, pixel for
// pixel, what the whole image draws: scaled and smoothed, moved by parts of
// a pixel, faded, turned, recoloured, blended as a group, through cairo, in
// bands and from resampled pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Scenes.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/render/Renderer.h"
#include "platform/render/Surface.h"

using namespace platform::display;
using platform::geom::Matrix;
using platform::render::SoftwareRenderer;
using platform::render::SoftwareSettings;
using platform::render::Surface;

namespace {

constexpr int kFrameW = 200, kFrameH = 150;

// Clear all over (clear pixels carrying colours that must not show), with a
// block of pixels of every alpha, each unlike its neighbours.
std::shared_ptr<BitmapData> mostlyClear() {
    auto bd = std::make_shared<BitmapData>(160, 120, true, 0x00FF00FFu);
    for (int y = 37; y < 81; ++y)
        for (int x = 61; x < 109; ++x) {
            const std::uint32_t a = std::uint32_t((x * 37 + y * 11) % 256);
            bd->setPixel32(x, y, a << 24 | std::uint32_t(x * 9 % 256) << 16 | std::uint32_t(y * 13 % 256) << 8 | 0x5A);
        }
    return bd;
}

// An opaque backdrop of its own pattern, so that blending shows.
std::shared_ptr<BitmapData> backdrop() {
    auto bd = std::make_shared<BitmapData>(kFrameW, kFrameH, true, 0);
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x)
            bd->setPixel32(x, y,
                           0xFF000000u | std::uint32_t(x * 5 % 256) << 16 | std::uint32_t(y * 3 % 256) << 8 | 0x40);
    return bd;
}

struct Case {
    const char* name;
    Matrix screen;  // the root's placing: the scale the scene is shown at
    bool smooth = true;
    double layerX = 0, layerY = 0;  // the camera's move
    double alpha = 1;
    BlendMode blend = BlendMode::NORMAL;
    bool recoloured = false;
    bool direct = true;
    int bands = 1;
};

// The scene as a game shows a background: a backdrop, then a layer holding the image.
std::shared_ptr<Sprite> scene(const Case& c, const std::shared_ptr<Bitmap>& image) {
    auto root = std::make_shared<Sprite>();
    root->addChild(std::make_shared<Bitmap>(backdrop()));
    auto layer = std::make_shared<Sprite>();
    layer->setX(c.layerX);
    layer->setY(c.layerY);
    layer->setAlpha(c.alpha);
    layer->setBlendMode(c.blend);
    image->setSmoothing(c.smooth);
    if (c.recoloured) image->setColorTransform(ColorTransform(0.5, 1, 0.75, 0.9, 20, 0, -10, 0));
    layer->addChild(image);
    root->addChild(layer);
    return root;
}

}  // namespace

TEST(CroppedImage, DrawsWhatTheWholeImageDraws) {
    const auto whole = mostlyClear();
    const auto cut = cropClearBorder(*whole, 2, 2);
    ASSERT_TRUE(cut);
    ASSERT_LT(cut->data->width(), whole->width());
    const Matrix turned = [] {
        Matrix m;
        m.rotate(0.3);
        m.scale(0.9, 1.2);
        m.translate(40.25, -10.5);
        return m;
    }();
    const Case cases[] = {
        {"as it is", Matrix()},
        {"half size, smoothed", Matrix(0.5, 0, 0, 0.5, 0, 0)},
        {"grown by half, smoothed", Matrix(1.5, 0, 0, 1.5, -20, -15)},
        {"grown by half, unsmoothed", Matrix(1.5, 0, 0, 1.5, -20, -15), false},
        {"three quarters, the camera moved by a fraction", Matrix(0.75, 0, 0, 0.75, 0, 0), true, -10.37, -3.5},
        {"the camera moved by a fraction", Matrix(), true, -7.25, 2.5},
        {"faded layer, scaled", Matrix(0.75, 0, 0, 0.75, 3, 2), true, -1.5, 0, 0.4},
        {"faded layer", Matrix(), false, -4, 0, 0.61},
        {"turned and skewed", turned},
        {"mirrored", Matrix(-1.25, 0, 0, 1.25, 210, 0)},
        {"recoloured", Matrix(0.75, 0, 0, 0.75, 0, 0), true, 0, 0, 1, BlendMode::NORMAL, true},
        {"a layer blended as a group", Matrix(0.75, 0, 0, 0.75, 0, 0), true, -2.5, 0, 0.8, BlendMode::MULTIPLY},
        {"through cairo", Matrix(0.75, 0, 0, 0.75, 1.5, 0), true, -3.25, 0, 0.7, BlendMode::NORMAL, false, false},
        {"in bands", Matrix(1.5, 0, 0, 1.5, -30, -20), true, 0, 0, 1, BlendMode::NORMAL, false, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoftwareSettings settings;
        settings.directCompositing = c.direct;
        settings.bands = c.bands;
        settings.threads = c.bands;
        auto shownWhole = std::make_shared<Bitmap>(whole);
        auto shownCut = std::make_shared<Bitmap>();
        shownCut->setBitmapData(cut->data, cut->crop);
        EXPECT_EQ(shownCut->localBounds(), shownWhole->localBounds()) << "as large as the whole image";
        const auto a = scene(c, shownWhole), b = scene(c, shownCut);
        SoftwareRenderer ra(settings), rb(settings);
        // Drawn again alike, a quad comes from its resampled pixels.
        for (int frame = 0; frame < 3; ++frame) {
            Surface want(kFrameW, kFrameH), got(kFrameW, kFrameH);
            ra.render(*a, want, c.screen);
            rb.render(*b, got, c.screen);
            ASSERT_EQ(scenes::firstDifference(got, want, "cropped", "whole"), "") << "frame " << frame;
        }
    }
}
