/*
 * Checks how computeScreenLayout turns a ScreenInput into a window size, an asset scale, a drawing
 * scale, an offset and covering bands. A table of rows fixes exact numbers for chosen situations,
 * and a sweep over sizes then checks relations that should hold whatever numbers come out.
 * getDesiredScale is tested separately at its thresholds and with stage sizes near the integer
 * limit, and a last test covers the text forms of scales and modes. The tests have in common just
 * the builders input and sized.
 */
#include "trelvox/engine/ScreenLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace trelvox::engine;

// A row is filled by position, and neighbouring doubles such as windowWidth and windowHeight or
// scaleX and x convert freely, so two swapped numbers still compile. A new field must go into the
// rows at the same place as here.
struct LayoutCase {
    const char* name;
    ScreenInput in;
    // Empty in the rows for full screen and for a window its user sized, where no new window size
    // is to be asked for.
    std::optional<WindowSize> resize;
    // Doubles, because the computed size can carry a fraction that the requested one drops: 333
    // times 1.5 is 499.5, while the resize asks for 499.
    double windowWidth, windowHeight;
    double windowScale;
    const char* imgBase;
    // The scale applies to asset pixels, not to stage units. At 1920 x 1080 in letterbox mode the
    // 2x assets make a 640 x 480 stage 1280 x 960, so the scale is 1080 / 960 = 1.125 and x is
    // (1920 - 1280 * 1.125) / 2 = 240.
    double scaleX, scaleY, x, y;
    double logicalWidth, logicalHeight;
    // Top, left, right and bottom bands, measured from the game area's corner in units that scaleX
    // and scaleY still multiply. With 2x assets the right band therefore starts at 1280, on a 1x
    // row at 640. Empty where no bands are expected.
    std::vector<MaskRect> mask;
};

ScreenInput input(int sw, int sh, double gameScale, bool full, double fw, double fh, std::vector<Scale> scales,
                  bool hiRes, int mode) {
    return ScreenInput{sw, sh, gameScale, full, fw, fh, std::move(scales), hiRes, mode};
}

// The same, in a window its user sized (or maximised) to width by height.
ScreenInput sized(ScreenInput in, int width, int height) {
    // The screen size stays as given, which lets a row tell the window's influence from the
    // screen's: the 960 x 720 row takes its 2x assets from the 1920 x 1080 screen but its drawing
    // scale from the window.
    in.windowSize = WindowSize{width, height};
    return in;
}

TEST(ScreenLayout, InitScreenTable) {
    const Scale x1 = Scale::X1, x15 = Scale::X1_5, x2 = Scale::X2, x3 = Scale::X3, x4 = Scale::X4;
    // Widening 480 units of height by 1920 / 1080 gives 853.33, and the logical width is the whole
    // number 853. Dividing by that number makes the horizontal scale about 1.1254, slightly over
    // the vertical 1.125, so the width is filled without a gap.
    const double fit = 1920.0 / 2 / 853;
    // Window scale and asset scale are separate columns because they can part. Forcing hi-res on a
    // 2560 x 1440 screen picks 3x, as 1440 / 480 = 3, yet the window stays at scale 1, so the
    // assets are drawn at 1/3. Where the wanted step is not enabled, a smaller asset is enlarged:
    // 3 / 2 = 1.5 in the row with only 2x.
    const std::vector<LayoutCase> cases = {
        {"plain window, nothing to fit",
         input(640, 480, 1, false, 1920, 1080, {x1}, false, ScaleMode::NO_SCALING),
         WindowSize{640, 480},
         640,
         480,
         1,
         "1x",
         1,
         1,
         0,
         0,
         640,
         480,
         {}},
        {"hi-res forced but only 1x enabled",
         input(640, 480, 1, false, 2560, 1440, {x1}, true, ScaleMode::NO_SCALING),
         WindowSize{640, 480},
         640,
         480,
         1,
         "1x",
         1,
         1,
         0,
         0,
         640,
         480,
         {}},
        {"hi-res forced with 3x enabled: assets 3x shown at 1/3",
         input(640, 480, 1, false, 2560, 1440, {x1, x3}, true, ScaleMode::NO_SCALING),
         WindowSize{640, 480},
         640,
         480,
         1,
         "3x",
         1.0 / 3,
         1.0 / 3,
         0,
         0,
         640,
         480,
         {}},
        {"game scale 1.5625 gives window scale 1.5",
         input(640, 480, 1.5625, false, 0, 0, {x1, x15}, false, ScaleMode::NO_SCALING),
         WindowSize{1000, 750},
         1000,
         750,
         1.5,
         "1.5x",
         1,
         1,
         (1000 - 960) / 2.0,
         (750 - 720) / 2.0,
         640,
         480,
         {}},
        {"just below 1.5 on one axis",
         input(640, 480, 1, false, 0, 0, {x15}, false, ScaleMode::NO_SCALING),
         WindowSize{640, 480},
         640,
         480,
         1,
         "1x",
         1,
         1,
         0,
         0,
         640,
         480,
         {}},
        {"letterbox full screen 1080p",
         input(640, 480, 1, true, 1920, 1080, {x1, x2}, false, ScaleMode::SCALE_TO_FIT_LETTERBOX),
         std::nullopt,
         1920,
         1080,
         2,
         "2x",
         1.125,
         1.125,
         240,
         0,
         640,
         480,
         {{-240, 0, 1920, 0}, {-240, 0, 240, 960}, {1280, 0, 240, 960}, {-240, 960, 1920, 0}}},
        {"fit full screen widens the logical area",
         input(640, 480, 1, true, 1920, 1080, {x1, x2}, false, ScaleMode::SCALE_TO_FIT_FULLSCREEN),
         std::nullopt,
         1920,
         1080,
         2,
         "2x",
         fit,
         1.125,
         0,
         0,
         853,
         480,
         {}},
        {"fill overflows top and bottom",
         input(640, 480, 1, true, 1920, 1080, {x1, x2}, false, ScaleMode::SCALE_TO_FIT_FILL),
         std::nullopt,
         1920,
         1080,
         2,
         "2x",
         1.5,
         1.5,
         0,
         -180,
         640,
         480,
         {}},
        {"stretch",
         input(640, 480, 1, true, 1920, 1080, {x1, x2}, false, ScaleMode::STRETCH_TO_FIT),
         std::nullopt,
         1920,
         1080,
         2,
         "2x",
         1.5,
         1.125,
         0,
         0,
         640,
         480,
         {}},
        {"FULLSCREEN mode outside full screen: stage size, not centred",
         input(640, 480, 2, false, 1920, 1080, {x1}, false, ScaleMode::FULLSCREEN),
         WindowSize{1280, 960},
         1280,
         960,
         2,
         "1x",
         2,
         2,
         0,
         0,
         640,
         480,
         {}},
        {"SCALE_TO_FIT_FULLSCREEN outside full screen",
         input(640, 480, 2, false, 1920, 1080, {x2}, false, ScaleMode::SCALE_TO_FIT_FULLSCREEN),
         WindowSize{1280, 960},
         1280,
         960,
         2,
         "2x",
         1,
         1,
         0,
         0,
         640,
         480,
         {}},
        {"FULLSCREEN mode in full screen, whole logical size",
         input(640, 480, 1, true, 1280, 960, {x1}, false, ScaleMode::FULLSCREEN),
         std::nullopt,
         1280,
         960,
         2,
         "1x",
         2,
         2,
         0,
         0,
         640,
         480,
         {}},
        {"no scaling in full screen with side bands",
         input(640, 480, 1, true, 1920, 1080, {x1}, false, ScaleMode::NO_SCALING),
         std::nullopt,
         1920,
         1080,
         2,
         "1x",
         2,
         2,
         320,
         60,
         640,
         480,
         {{-320, -60, 1920, 60}, {-320, 0, 320, 480}, {640, 0, 320, 480}, {-320, 480, 1920, 60}}},
        {"4x only when the theoretical scale is 4",
         input(320, 240, 4, false, 0, 0, {x1, x2, x3, x4}, false, ScaleMode::NO_SCALING),
         WindowSize{1280, 960},
         1280,
         960,
         4,
         "4x",
         1,
         1,
         0,
         0,
         320,
         240,
         {}},
        {"window scale 3 with only 2x: shown at 1.5",
         input(320, 240, 3, false, 0, 0, {x2}, false, ScaleMode::NO_SCALING),
         WindowSize{960, 720},
         960,
         720,
         3,
         "2x",
         1.5,
         1.5,
         0,
         0,
         320,
         240,
         {}},
        {"letterbox below scale 1: bands still reach the screen edges",
         input(640, 480, 1, true, 480, 480, {x1}, false, ScaleMode::SCALE_TO_FIT_LETTERBOX),
         std::nullopt,
         480,
         480,
         1,
         "1x",
         0.75,
         0.75,
         0,
         60,
         640,
         480,
         // 60 pixels above and below the game area are 80 units at scale 0.75.
         {{0, -80, 640, 80}, {0, 0, 0, 480}, {640, 0, 0, 480}, {0, 480, 640, 80}}},
        {"letterbox in a window sized 1000 x 720: fitted by height, centred, left as it is",
         sized(input(640, 480, 1, false, 1920, 1080, {x1}, false, ScaleMode::SCALE_TO_FIT_LETTERBOX), 1000, 720),
         std::nullopt,
         1000,
         720,
         1.5,
         "1x",
         1.5,
         1.5,
         20,
         0,
         640,
         480,
         {{-20, 0, 1000, 0}, {-20, 0, 20, 480}, {640, 0, 20, 480}, {-20, 480, 1000, 0}}},
        {"maximised on a 1024 x 768 screen: hi-res assets from the screen, 1.5x not enabled",
         sized(input(640, 480, 1, false, 1024, 768, {x1, x2}, true, ScaleMode::SCALE_TO_FIT_LETTERBOX), 1024, 741),
         std::nullopt,
         1024,
         741,
         1.5,
         "1x",
         741.0 / 480,
         741.0 / 480,
         (1024 - 640 * 741.0 / 480) / 2,
         0,
         640,
         480,
         {{-18, 0, 1024, 0}, {-18, 0, 18, 480}, {640, 0, 18, 480}, {-18, 480, 1024, 0}}},
        {"2x art from a large screen, shown smaller in a window of 960 x 720",
         sized(input(640, 480, 1, false, 1920, 1080, {x1, x2}, true, ScaleMode::SCALE_TO_FIT_LETTERBOX), 960, 720),
         std::nullopt,
         960,
         720,
         1.5,
         "2x",
         0.75,
         0.75,
         0,
         0,
         640,
         480,
         // At scale 0.75 the bands are widened by 4/3 to reach the window's edges.
         {{0, 0, 1280, 0}, {0, 0, 0, 960}, {1280, 0, 0, 960}, {0, 960, 1280, 0}}},
        {"a window narrower than the game: shrunk, bands above and below",
         sized(input(640, 480, 1, false, 1920, 1080, {x1}, false, ScaleMode::SCALE_TO_FIT_LETTERBOX), 320, 480),
         std::nullopt,
         320,
         480,
         1,
         "1x",
         0.5,
         0.5,
         0,
         120,
         640,
         480,
         {{0, -240, 640, 240}, {0, 0, 0, 480}, {640, 0, 0, 480}, {0, 480, 640, 240}}},
        {"no scaling in a sized window: the window scale's step, centred, with bands",
         sized(input(640, 480, 1, false, 1920, 1080, {x1}, false, ScaleMode::NO_SCALING), 1000, 800),
         std::nullopt,
         1000,
         800,
         1.5,
         "1x",
         1.5,
         1.5,
         20,
         40,
         640,
         480,
         {{-20, -40, 1000, 40}, {-20, 0, 20, 480}, {640, 0, 20, 480}, {-20, 480, 1000, 40}}},
        {"stretch in a sized window fills it, no bands",
         sized(input(640, 480, 1, false, 1920, 1080, {x1}, false, ScaleMode::STRETCH_TO_FIT), 1000, 800),
         std::nullopt,
         1000,
         800,
         1.5,
         "1x",
         1000.0 / 640,
         800.0 / 480,
         0,
         0,
         640,
         480,
         {}},
        {"full screen goes by the screen, whatever size the window had",
         sized(input(640, 480, 1, true, 1920, 1080, {x1, x2}, false, ScaleMode::SCALE_TO_FIT_LETTERBOX), 1000, 720),
         std::nullopt,
         1920,
         1080,
         2,
         "2x",
         1.125,
         1.125,
         240,
         0,
         640,
         480,
         {{-240, 0, 1920, 0}, {-240, 0, 240, 960}, {1280, 0, 240, 960}, {-240, 960, 1920, 0}}},
        {"odd truncation of the window size",
         input(333, 250, 1.5, false, 0, 0, {x1, x15}, false, ScaleMode::NO_SCALING),
         WindowSize{499, 375},
         499.5,
         375,
         1.5,
         "1.5x",
         1,
         1,
         0,
         0,
         333,
         250,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenLayout l = computeScreenLayout(c.in);
        EXPECT_EQ(l.windowResize, c.resize);
        EXPECT_DOUBLE_EQ(l.windowWidth, c.windowWidth);
        EXPECT_DOUBLE_EQ(l.windowHeight, c.windowHeight);
        EXPECT_EQ(l.windowScale, c.windowScale);
        EXPECT_STREQ(l.assetScale.name, c.imgBase);
        EXPECT_DOUBLE_EQ(l.scaleX, c.scaleX);
        EXPECT_DOUBLE_EQ(l.scaleY, c.scaleY);
        EXPECT_DOUBLE_EQ(l.x, c.x);
        EXPECT_DOUBLE_EQ(l.y, c.y);
        EXPECT_DOUBLE_EQ(l.logicalWidth, c.logicalWidth);
        EXPECT_DOUBLE_EQ(l.logicalHeight, c.logicalHeight);
        // Must stop the test on a mismatch, because the loop indexes the layout's mask by the
        // row's count. An expected empty mask passes only if the layout gives no bands at all.
        ASSERT_EQ(l.mask.size(), c.mask.size());
        for (std::size_t i = 0; i < c.mask.size(); ++i) {
            EXPECT_DOUBLE_EQ(l.mask[i].x, c.mask[i].x) << i;
            EXPECT_DOUBLE_EQ(l.mask[i].y, c.mask[i].y) << i;
            EXPECT_DOUBLE_EQ(l.mask[i].width, c.mask[i].width) << i;
            EXPECT_DOUBLE_EQ(l.mask[i].height, c.mask[i].height) << i;
        }
    }
}

// The bands and the game area together cover the whole window, at any scale,
// in full screen and in a window its user sized.
TEST(ScreenLayout, LetterboxCoversTheWindow) {
    // The sizes lie below the 640 x 480 stage, level with its height and well above it, giving 6 *
    // 5 * 2 * 2 = 120 layouts.
    for (int w : {300, 480, 800, 1366, 1920, 2560})
        for (int h : {200, 480, 768, 1080, 1440})
            for (int mode : {ScaleMode::NO_SCALING, ScaleMode::SCALE_TO_FIT_LETTERBOX})
                for (bool full : {true, false}) {
                    ScreenInput in{640, 480, 1, full, double(w), double(h), {Scale::X1, Scale::X2}, false, mode};
                    // Needed for bands to exist in NO_SCALING: without a user size the table's
                    // plain window row expects an empty mask, and the references below take four
                    // entries.
                    if (!full) in = sized(in, w, h);
                    ScreenLayout l = computeScreenLayout(in);
                    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " mode " + std::to_string(mode) +
                                 (full ? " full screen" : " window"));
                    // The game area shows whole and centred in letterbox mode.
                    if (mode == ScaleMode::SCALE_TO_FIT_LETTERBOX) {
                        EXPECT_GE(l.x, -1e-9);
                        EXPECT_GE(l.y, -1e-9);
                        // gameWidth is in asset pixels, so multiplied by scaleX it is the width on
                        // screen. At 800 x 480 that is 640 with 80 on either side, adding up to
                        // 800.
                        EXPECT_NEAR(l.x * 2 + l.scaleX * l.gameWidth, w, 1e-9);
                        EXPECT_NEAR(l.y * 2 + l.scaleY * l.gameHeight, h, 1e-9);
                        // A uniform fit is limited by one axis, whose offset is then zero. Without
                        // this check a game area drawn too small would still pass the centring
                        // checks.
                        EXPECT_TRUE(std::abs(l.x) < 1e-9 || std::abs(l.y) < 1e-9) << "touches two edges";
                    }
                    // Screen-space extents of the four bands.
                    auto sx = [&](double v) { return l.x + l.scaleX * v; };
                    auto sy = [&](double v) { return l.y + l.scaleY * v; };
                    const MaskRect& top = l.mask[0];
                    const MaskRect& left = l.mask[1];
                    const MaskRect& right = l.mask[2];
                    const MaskRect& bottom = l.mask[3];
                    // In NO_SCALING the game area can be wider than the window: at width 300 and
                    // scale 1, centring 640 units gives -170. It then overruns the side edges by
                    // itself, and the side bands have nothing left to cover.
                    if (l.x >= 0) {
                        EXPECT_LE(sx(left.x), 1e-9);
                        EXPECT_GE(sx(right.x + right.width), w - 1e-9);
                    }
                    // Top and bottom are tested across the full width as well, because the side
                    // bands are only as tall as the game area and leave the corners to these two.
                    if (l.y >= 0) {
                        EXPECT_LE(sy(top.y), 1e-9);
                        EXPECT_GE(sy(bottom.y + bottom.height), h - 1e-9);
                        EXPECT_LE(sx(top.x), 1e-9);
                        EXPECT_GE(sx(top.x + top.width), w - 1e-9);
                    }
                    // No band reaches into the game area.
                    EXPECT_LE(left.x + left.width, 1e-9);
                    // Measured in the bands' own units, where the game area runs from 0 to
                    // gameWidth and gameHeight; a band of zero thickness lying on the edge passes.
                    EXPECT_GE(right.x, l.gameWidth - 1e-9);
                    EXPECT_LE(top.y + top.height, 1e-9);
                    EXPECT_GE(bottom.y, l.gameHeight - 1e-9);
                }
}

// The result is the largest of 1, 1.5, 2, 3 and 4 whose multiple of the stage fits on both axes,
// and 1 when none does.
TEST(ScreenLayout, DesiredScaleThresholdsAreInclusive) {
    struct C {
        double w, h, want;
    };
    // Pairs one pixel apart sit on both sides of a threshold: four times 640 x 480 is 2560 x 1920,
    // so 2559 drops to 3, and 1279 misses 2 but still clears 960 for 1.5. In 959 x 800 the width
    // alone holds the result at 1.
    for (C c : std::vector<C>{{2560, 1920, 4},
                              {2559, 1920, 3},
                              {1920, 1440, 3},
                              {1280, 960, 2},
                              {1279, 960, 1.5},
                              {960, 720, 1.5},
                              {1000, 750, 1.5},
                              {959, 800, 1},
                              {640, 480, 1},
                              {100, 100, 1}})
        EXPECT_EQ(getDesiredScale(c.w, c.h, 640, 480), c.want) << c.w << "x" << c.h;
    // An odd stage size: 1.5 times 641 is 961.5, not rounded.
    EXPECT_EQ(getDesiredScale(961.5, 720, 641, 480), 1.5);
    // Half a pixel short. Truncating 961.5 to 961 before the comparison would give 1.5 here.
    EXPECT_EQ(getDesiredScale(961, 720, 641, 480), 1);
}

// A stage size from the configuration that four times over leaves the integer
// range is compared as it is, not overflowed.
TEST(ScreenLayout, HugeStageSizesFromTheConfiguration) {
    const int big = std::numeric_limits<int>::max();
    EXPECT_EQ(getDesiredScale(4.0 * big, 4.0 * big, big, big), 4);
    EXPECT_EQ(getDesiredScale(1920, 1080, big, big), 1);
    // The height alone would allow 2, so the width decides. In wrapped 32-bit arithmetic 4 *
    // 1000000000 would be -294967296 and look as if it fitted.
    EXPECT_EQ(getDesiredScale(1920, 1080, 1000000000, 480), 1);
    ScreenLayout l = computeScreenLayout(
        ScreenInput{1000000000, 480, 1, false, 1920, 1080, {Scale::X1, Scale::X2}, true, ScaleMode::NO_SCALING});
    EXPECT_EQ(l.assetScale.name, std::string("1x"));
    EXPECT_EQ(l.logicalWidth, 1000000000);
}

TEST(ScaleNames, TextsAndNumbers) {
    EXPECT_EQ(Scale::fromString("1.5x").value, 1.5);
    EXPECT_EQ(Scale::fromString("5x").value, 1.0);
    EXPECT_EQ(ScaleMode::fromString("SCALE_TO_FIT_FILL"), 4);
    EXPECT_EQ(ScaleMode::fromString("fill"), 0);
    EXPECT_EQ(ScaleMode::toString(5), "SCALE_TO_FIT_FULLSCREEN");
    // Six is one past the last mode tested by name and -1 lies below the range; both fall back to
    // NO_SCALING.
    EXPECT_EQ(ScaleMode::toString(6), "NO_SCALING");
    EXPECT_EQ(ScaleMode::toString(-1), "NO_SCALING");
}

}  // namespace
