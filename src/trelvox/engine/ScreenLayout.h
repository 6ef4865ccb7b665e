#pragma once

#include <optional>
#include <string>
#include <vector>

#include "trelvox/engine/ScaleNames.h"

namespace trelvox::engine {

struct WindowSize {
    int width, height;
    bool operator==(const WindowSize&) const = default;
};

// What the screen set-up starts from: the configured game area and the
// screen it is shown on.
struct ScreenInput {
    int stageWidth = 0;
    int stageHeight = 0;
    double gameScale = 1.0;
    bool fullScreen = false;
    double fullScreenWidth = 0;  // the whole screen, in pixels
    double fullScreenHeight = 0;
    std::vector<Scale> scales;  // enabled asset scales; 1x is always possible
    bool forceHiResAssets = false;
    int scaleMode = ScaleMode::NO_SCALING;
    // Outside full-screen mode, the size of a window that its user sized
    // (or maximised): the game is fitted into it, and the window is left as
    // it is. None: the window is sized from the configuration.
    std::optional<WindowSize> windowSize{};
};

struct MaskRect {
    double x, y, width, height;
    bool operator==(const MaskRect&) const = default;
};

// Where the game area goes: window size, asset scale, the root sprite's
// scale and position, the logical size the engine works in and the bands
// that hide what lies outside the game area.
struct ScreenLayout {
    std::optional<WindowSize> windowResize;  // only outside full-screen mode
    double windowWidth = 0;
    double windowHeight = 0;
    double windowScale = 1;
    double screenScale = 1;
    double theoreticalScale = 1;
    Scale assetScale = Scale::X1;
    double gameWidth = 0;  // game area in pixels at the asset scale
    double gameHeight = 0;
    double scaleX = 1;
    double scaleY = 1;
    double x = 0;
    double y = 0;
    double logicalWidth = 0;
    double logicalHeight = 0;
    std::vector<MaskRect> mask;  // in the root sprite's own coordinates
};

// The largest of 4, 3, 2 and 1.5 that the size holds on both axes, else 1.
double getDesiredScale(double width, double height, int stageWidth, int stageHeight);

ScreenLayout computeScreenLayout(const ScreenInput& in);

}  // namespace trelvox::engine
