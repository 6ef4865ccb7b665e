#include "trelvox/models/scene/Layers.h"

#include <algorithm>

#include "trelvox/base/Trace.h"
#include "trelvox/models/ResourceRegistry.h"
#include "trelvox/models/background/Backgrounds.h"

namespace trelvox::models::scene {

RegularLayer::RegularLayer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX, double scrollFactorY,
                           double opacity, std::optional<platform::display::BlendMode> blendMode)
    : ID(ID),
      layerName(std::move(layerName)),
      order(order),
      scrollFactorX(scrollFactorX),
      scrollFactorY(scrollFactorY),
      alpha(std::clamp(opacity, 0.0, 1.0)),
      blendMode(blendMode) {
    if (opacity != opacity) alpha = 1.0;  // NaN
}

}  // namespace trelvox::models::scene

namespace trelvox::models::scene::layers {

BackgroundLayer::BackgroundLayer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX,
                                 double scrollFactorY, double opacity,
                                 std::optional<platform::display::BlendMode> blendMode, int32_t resourceID,
                                 bool customScroll)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
      resourceID(resourceID),
      customScroll(customScroll) {
    auto res = ResourceRegistry::find(resourceID);
    model = std::dynamic_pointer_cast<background::ImageBackground>(res);
    if (res && !model)
        TRACE("Resource " + res->sID + " of background layer " + std::to_string(ID) + " is not a background.");
}

}  // namespace trelvox::models::scene::layers
