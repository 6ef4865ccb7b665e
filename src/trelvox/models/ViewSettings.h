#pragma once

#include <cstdint>

namespace trelvox::models {

// What the scene's display objects read of the running view: the asset
// scale, the view and the scene in scene units, and how images are drawn.
// The engine fills it from its own settings and hands it down.
struct ViewSettings {
    double scale = 1.0;  // screen pixels per scene unit
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t sceneWidth = 0;
    int32_t sceneHeight = 0;
    bool pixelSnap = false;  // layers keep whole-pixel positions
    bool smoothing = false;  // bitmaps and tile maps are drawn smoothed

    // The view and the scene in screen pixels, truncated toward zero.
    int32_t scaledScreenWidth() const;
    int32_t scaledScreenHeight() const;
    int32_t scaledSceneWidth() const;
    int32_t scaledSceneHeight() const;
};

// A display object that derives something from the asset scale: told when
// the scale changes.
class EngineScaleUpdateListener {
public:
    virtual ~EngineScaleUpdateListener() = default;
    virtual void updateScale(const ViewSettings& view) = 0;
};

}  // namespace trelvox::models
