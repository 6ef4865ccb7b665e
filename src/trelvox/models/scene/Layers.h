#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/BlendMode.h"
#include "trelvox/models/scene/TileLayer.h"

namespace trelvox::models::background {
class ImageBackground;
}

namespace trelvox::models::scene {

// What every scene layer keeps from the data. The display side of the layer
// tree builds on it.
class RegularLayer {
public:
    RegularLayer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX, double scrollFactorY,
                 double opacity, std::optional<platform::display::BlendMode> blendMode);
    virtual ~RegularLayer() = default;

    int32_t ID;
    std::string layerName;
    int32_t order;
    double scrollFactorX;
    double scrollFactorY;
    double alpha;                                           // the opacity held within 0 to 1
    std::optional<platform::display::BlendMode> blendMode;  // none: normal
};

// An interactive layer over its tile layer; actors go on it.
class Layer : public RegularLayer {
public:
    Layer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX, double scrollFactorY, double opacity,
          std::optional<platform::display::BlendMode> blendMode, std::shared_ptr<TileLayer> tiles)
        : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
          tiles(std::move(tiles)) {}
    std::shared_ptr<TileLayer> tiles;
};

}  // namespace trelvox::models::scene

namespace trelvox::models::scene::layers {

// A layer that shows one image background.
class BackgroundLayer : public scene::RegularLayer {
public:
    // Resolves resourceID through the resource registry; a resource that is
    // not an image background leaves `model` null (traced).
    BackgroundLayer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX, double scrollFactorY,
                    double opacity, std::optional<platform::display::BlendMode> blendMode, int32_t resourceID,
                    bool customScroll);
    int32_t resourceID;
    bool customScroll;
    std::shared_ptr<background::ImageBackground> model;
};

}  // namespace trelvox::models::scene::layers
