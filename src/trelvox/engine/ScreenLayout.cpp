/*
 * Works out how the game area is scaled and placed in a window or on the whole screen.
 * computeScreenLayout settles the window size, picks an asset scale from it, fits the scaled area
 * by the scale mode, then derives the logical size and the hiding bands. Each step reads results
 * of earlier ones, so their order matters. The calculation only reads its input and returns a new
 * layout.
 */
#include "trelvox/engine/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "trelvox/base/Value.h"

namespace trelvox::engine {

// Tests from the largest factor down, and both axes must hold it. A 1366 by 768 window with a 640
// by 480 stage fails 2 on height (960) but holds 1.5 (960 by 720).
double getDesiredScale(double width, double height, int stageWidth, int stageHeight) {
    // In floating point: the stage size comes from the configuration, and an
    // integer product would overflow for a very large one.
    const double w = stageWidth, h = stageHeight;
    if (width >= w * 4 && height >= h * 4) return 4;
    if (width >= w * 3 && height >= h * 3) return 3;
    if (width >= w * 2 && height >= h * 2) return 2;
    if (width >= w * 3 / 2 && height >= h * 3 / 2) return 1.5;
    return 1;
}

namespace {

// Scales are equal when their values are; the names aren't compared.
bool enabled(const std::vector<Scale>& scales, const Scale& s) {
    return std::find(scales.begin(), scales.end(), s) != scales.end();
}

// Falls to the next smaller enabled scale: a theoretical 4 with just 2x enabled gives 2x. 1x needs
// no entry in the list.
Scale chooseAssetScale(double theoretical, const std::vector<Scale>& scales) {
    if (theoretical == 4 && enabled(scales, Scale::X4)) return Scale::X4;
    if (theoretical >= 3 && enabled(scales, Scale::X3)) return Scale::X3;
    if (theoretical >= 2 && enabled(scales, Scale::X2)) return Scale::X2;
    if (theoretical >= 1.5 && enabled(scales, Scale::X1_5)) return Scale::X1_5;
    return Scale::X1;
}

}  // namespace

ScreenLayout computeScreenLayout(const ScreenInput& in) {
    ScreenLayout out;
    const int mode = in.scaleMode;
    const std::optional<WindowSize> own = in.fullScreen ? std::nullopt : in.windowSize;
    if (!in.fullScreen && !own)
        out.windowResize = WindowSize{base::truncateToInt(in.stageWidth * in.gameScale),
                                      base::truncateToInt(in.stageHeight * in.gameScale)};
    if (in.fullScreen) {
        out.windowWidth = in.fullScreenWidth;
        out.windowHeight = in.fullScreenHeight;
    } else if (own) {
        out.windowWidth = own->width;
        out.windowHeight = own->height;
    } else {
        // Keeps the exact product, while windowResize holds whole pixels.
        out.windowWidth = in.stageWidth * in.gameScale;
        out.windowHeight = in.stageHeight * in.gameScale;
    }

    out.windowScale = getDesiredScale(out.windowWidth, out.windowHeight, in.stageWidth, in.stageHeight);
    // Measured against the whole screen even for a windowed game, so that forced high-resolution
    // assets don't depend on the window's size.
    out.screenScale = getDesiredScale(in.fullScreenWidth, in.fullScreenHeight, in.stageWidth, in.stageHeight);
    out.theoreticalScale = in.forceHiResAssets ? out.screenScale : out.windowScale;
    out.assetScale = chooseAssetScale(out.theoreticalScale, in.scales);
    const double scale = out.assetScale.value;

    out.gameWidth = scale * in.stageWidth;
    out.gameHeight = scale * in.stageHeight;
    const bool untouched =
        out.windowWidth == in.stageWidth && out.windowHeight == in.stageHeight && !in.forceHiResAssets;
    if (!untouched) {
        // What is left to scale after the asset scale. A 640 by 480 stage on 1920 by 1200 with 2x
        // assets has an area of 1280 by 960, so rx is 1.5 and ry 1.25. Letterbox takes 1.25 and
        // leaves 160 pixels at each side; fill takes 1.5 and cuts 120 at top and bottom.
        const double rx = out.windowWidth / out.gameWidth;
        const double ry = out.windowHeight / out.gameHeight;
        switch (mode) {
            case ScaleMode::STRETCH_TO_FIT:
                out.scaleX = rx;
                out.scaleY = ry;
                break;
            case ScaleMode::SCALE_TO_FIT_LETTERBOX:
            case ScaleMode::SCALE_TO_FIT_FULLSCREEN:
                out.scaleX = out.scaleY = std::min(rx, ry);
                break;
            case ScaleMode::SCALE_TO_FIT_FILL:
                out.scaleX = out.scaleY = std::max(rx, ry);
                break;
            default:  // NO_SCALING, FULLSCREEN
                // Makes up for an asset scale that differs from the window's: 1x assets in a
                // window that holds 2 are drawn at 2, forced 4x assets in a window that holds 1 at
                // 0.25.
                if (scale != out.windowScale) out.scaleX = out.scaleY = out.windowScale / scale;
                break;
        }
        // The two full-screen modes stay at the top left, because on a full screen the logical
        // size below grows to fill the space instead.
        if (mode != ScaleMode::FULLSCREEN && mode != ScaleMode::SCALE_TO_FIT_FULLSCREEN) {
            out.x += (out.windowWidth - out.scaleX * out.gameWidth) / 2;
            out.y += (out.windowHeight - out.scaleY * out.gameHeight) / 2;
        }
    }

    out.logicalWidth = in.stageWidth;
    out.logicalHeight = in.stageHeight;
    if (in.fullScreen && (mode == ScaleMode::FULLSCREEN || mode == ScaleMode::SCALE_TO_FIT_FULLSCREEN)) {
        out.logicalWidth = out.windowWidth / out.scaleX / scale;
        out.logicalHeight = out.windowHeight / out.scaleY / scale;
        // The logical size must be whole, so the scale absorbs the fraction. At 1366 by 768 with
        // scale 1.5 and 1x assets, 910.67 by 512 becomes 910 by 512, and scaleX rises to 1366 /
        // 910, about 1.501, so the width is still filled.
        if (out.logicalWidth != std::trunc(out.logicalWidth) || out.logicalHeight != std::trunc(out.logicalHeight)) {
            out.logicalWidth = std::trunc(out.logicalWidth);
            out.logicalHeight = std::trunc(out.logicalHeight);
            out.scaleX = out.windowWidth / scale / out.logicalWidth;
            out.scaleY = out.windowHeight / scale / out.logicalHeight;
        }
    }

    // A window of the user's size has room around the game area as the whole
    // screen has: what lies outside the area is hidden there too.
    if ((in.fullScreen || own) && (mode == ScaleMode::NO_SCALING || mode == ScaleMode::SCALE_TO_FIT_LETTERBOX)) {
        // The bands are drawn in the sprite's coordinates, so a scale below 1
        // shrinks them on screen; widen them by the inverse scale so they
        // still reach the window's edges. At a scale of 1 or more they already do.
        const double kx = std::max(1.0, 1.0 / out.scaleX);
        const double ky = std::max(1.0, 1.0 / out.scaleY);
        const double bx = out.x * kx, by = out.y * ky, ww = out.windowWidth * kx;
        // Top, left, right and bottom, measured from the game area's corner. The top and bottom
        // bands span the window's width, so the side bands need only the area's height. An axis
        // without spare room gives bands of zero thickness.
        out.mask = {
            {-bx, -by, ww, by},
            {-bx, 0, bx, out.gameHeight},
            {out.gameWidth, 0, bx, out.gameHeight},
            {-bx, out.gameHeight, ww, by},
        };
    }
    return out;
}

}  // namespace trelvox::engine
