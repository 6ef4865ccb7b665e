#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/Sprite.h"
#include "trelvox/base/Value.h"
#include "trelvox/models/ViewSettings.h"
#include "trelvox/models/scene/TileLayer.h"
#include "trelvox/utils/motion/Tween.h"

namespace trelvox::models::scene {

// A scene layer: a display container with the place in the stack and the
// share of the camera motion it follows. The opacity and the blend mode
// given at construction are the container's own alpha and blend mode.
// Scripts hold layers as values.
class RegularLayer : public platform::display::Sprite, public base::Object {
public:
    // The opacity is held within 0 and 1 (NaN counts as 1); no blend mode is normal.
    RegularLayer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX, double scrollFactorY,
                 double opacity, std::optional<platform::display::BlendMode> blendMode);

    int32_t ID;
    std::string layerName;
    int32_t order;  // in the data 0 is the front; once stacked 0 is the back
    double scrollFactorX;
    double scrollFactorY;
    // The tween of the layer's opacity: none until a fade needs it, then the
    // same one for every fade of the layer.
    std::shared_ptr<utils::motion::TweenFloat> alphaTween;

    std::string typeName() const override { return "RegularLayer"; }
    // Once a step, with the view's top-left corner in screen pixels.
    virtual void updatePosition(const ViewSettings& view, double x, double y, double elapsed);
};

// An interactive layer: its tiles, the container of its actors and an
// overlay that its actors' drawing goes to, back to front.
class Layer : public RegularLayer {
public:
    // tiles may be null (the HUD layer); its blend mode becomes the layer's.
    Layer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX, double scrollFactorY, double opacity,
          std::optional<platform::display::BlendMode> blendMode, std::shared_ptr<TileLayer> tiles);

    std::string typeName() const override { return "Layer"; }

    std::shared_ptr<TileLayer> tiles;
    std::shared_ptr<platform::display::Sprite> actorContainer;
    std::shared_ptr<platform::display::Sprite> overlay;
    std::vector<platform::display::DisplayObjectPtr> attachedImages;
    // The tiles must be placed again: the camera moved to another tile
    // position (or any position, without pixel snapping). Set at first.
    bool cameraMoved = true;
    double cameraOldX = -1;
    double cameraOldY = -1;

    // Moves the layer by minus the camera times the scroll factors, and the
    // overlay by the camera, so that the overlay draws in view coordinates.
    void updatePosition(const ViewSettings& view, double x, double y, double elapsed) override;
    // Empties the layer: attached images, actors, overlay drawing and tiles.
    void clear();
};

}  // namespace trelvox::models::scene
