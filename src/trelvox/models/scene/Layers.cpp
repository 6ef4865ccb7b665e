/*
 * Builds scene layers as display containers and scrolls them against the camera. A Layer moves as
 * a whole by the negated camera position times its scroll factor, carrying tiles, actors and
 * overlay with it, while the overlay is shifted back by the full camera position. The scrolled
 * tile position is remembered between updates to detect movement; cameraMoved is only raised here,
 * not lowered.
 */
#include "trelvox/models/scene/Layers.h"

#include <algorithm>
#include <cmath>

#include "trelvox/base/Value.h"

namespace trelvox::models::scene {

RegularLayer::RegularLayer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX, double scrollFactorY,
                           double opacity, std::optional<platform::display::BlendMode> blendMode)
    : ID(ID),
      layerName(std::move(layerName)),
      order(order),
      scrollFactorX(scrollFactorX),
      scrollFactorY(scrollFactorY) {
    // NaN is tested first because std::clamp would return it unchanged.
    setAlpha(std::isnan(opacity) ? 1.0 : std::clamp(opacity, 0.0, 1.0));
    setBlendMode(blendMode.value_or(platform::display::BlendMode::NORMAL));
    setName(this->layerName);
}

void RegularLayer::updatePosition(const ViewSettings&, double, double, double) {}

Layer::Layer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX, double scrollFactorY,
             double opacity, std::optional<platform::display::BlendMode> blendMode, std::shared_ptr<TileLayer> tiles)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
      tiles(std::move(tiles)),
      actorContainer(std::make_shared<platform::display::Sprite>()),
      overlay(std::make_shared<platform::display::Sprite>()) {
    if (this->tiles) {
        this->tiles->setBlendMode(blendMode.value_or(platform::display::BlendMode::NORMAL));
        addChild(this->tiles);
    }
    // Children added later draw on top: tiles, then actors, then the overlay.
    addChild(actorContainer);
    addChild(overlay);
}

void Layer::updatePosition(const ViewSettings& view, double x, double y, double) {
    using base::truncateToInt;
    // The scene's tile size in screen pixels; a layer without tiles counts
    // every scrolled position as its own tile position.
    const double W = tiles ? tiles->tileWidth * view.scale : 0, H = tiles ? tiles->tileHeight * view.scale : 0;
    double tx, ty;
    if (view.pixelSnap) {
        // The tile position comes from the unrounded camera, the layer's place from the rounded
        // one. With x = 100.6, factor 0.5 and W = 32, ix is 50 and tx 1, while rx is 101 and the
        // layer goes to -50. tx stays 1 until ix reaches 64, so smaller scrolls do not count as a
        // move.
        const int32_t ix = truncateToInt(scrollFactorX * x), iy = truncateToInt(scrollFactorY * y);
        const int32_t rx = truncateToInt(std::floor(x + 0.5)), ry = truncateToInt(std::floor(y + 0.5));
        setX(-truncateToInt(scrollFactorX * rx));
        setY(-truncateToInt(scrollFactorY * ry));
        tx = W > 0 ? truncateToInt(ix / W) : ix;
        ty = H > 0 ? truncateToInt(iy / H) : iy;
        if (tiles) tiles->setPosition(x, y);
        overlay->setX(rx);
        overlay->setY(ry);
    } else {
        setX(-(scrollFactorX * x));
        setY(-(scrollFactorY * y));
        // Here the fraction is kept, so a scroll within one tile already counts as a move.
        tx = W > 0 ? scrollFactorX * x / W : scrollFactorX * x;
        ty = H > 0 ? scrollFactorY * y / H : scrollFactorY * y;
        if (tiles) tiles->setPosition(x, y);
        overlay->setX(x);
        overlay->setY(y);
    }
    // A NaN compares as a move.
    cameraMoved = cameraMoved || !(tx == cameraOldX) || !(ty == cameraOldY);
    cameraOldX = tx;
    cameraOldY = ty;
}

void Layer::clear() {
    // An image that has since been given another parent is left there and only forgotten here.
    for (auto& image : attachedImages)
        if (image && image->parent() == this) removeChild(image.get());
    attachedImages.clear();
    actorContainer->removeChildren();
    overlay->graphics().clear();
    if (tiles) tiles->clear();
}

}  // namespace trelvox::models::scene
