// The scripting API's statics for the scene's backdrop and layer stack:
// the colour behind everything, background scrolling and pictures, and
// layers added while the scene runs.
#include "trelvox/base/Trace.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/data/Data.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/background/Backgrounds.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/TileLayer.h"
#include "trelvox/models/scene/layers/BackgroundLayer.h"

namespace trelvox::behavior {

namespace {

using models::background::ColorBackground;
using models::scene::layers::BackgroundLayer;

// Gives null both for a null layer and for a layer of another class, so callers need a single
// test. The const is cast away because LayerArg hands over a pointer to const while the callers
// change the layer.
BackgroundLayer* backgroundOf(const models::scene::RegularLayer* layer) {
    return dynamic_cast<BackgroundLayer*>(const_cast<models::scene::RegularLayer*>(layer));
}

// Asks exists() before get(), so a lookup without game data ends in null, which callers handle
// like an unknown name.
std::shared_ptr<models::Resource> resourceNamed(const std::string& name) {
    return data::Data::exists() ? data::Data::get().resourceMap.get(name) : nullptr;
}

// Uses the engine without testing it, so a caller must have checked it first, as both callers
// below do. Each call takes a new layer ID from the engine.
std::shared_ptr<BackgroundLayer> newBackgroundLayer(int32_t resourceID, const std::string& layerName, int order) {
    return std::make_shared<BackgroundLayer>(Script::engine->getNextLayerID(), layerName, order, 0, 0, 1, std::nullopt,
                                             resourceID, false);
}

}  // namespace

void Script::setColorBackground(int color, int color2) {
    if (!engine || !engine->colorLayer) return;
    // The old colour is cleared before the transparent case returns; otherwise asking for
    // TRANSPARENT would leave the previous backdrop on screen.
    engine->colorLayer->graphics().clear();
    if (color == ColorBackground::TRANSPARENT) return;
    // A transparent second colour means there is no gradient, and the first colour fills the
    // backdrop alone.
    if (color2 == ColorBackground::TRANSPARENT) {
        ColorBackground plain(color);
        // The background is a local object, so the pointer is good only for the length of this
        // call. The gradient below is passed the same way.
        engine->setColorBackground(&plain);
    } else {
        models::background::GradientBackground gradient(color, color2);
        engine->setColorBackground(&gradient);
    }
}

void Script::setScrollSpeedForBackground(LayerArg layer, double xSpeed, double ySpeed) {
    if (!engine) return;
    // A null layer stands for every background layer of the scene. A layer that is not a
    // background is ignored, not widened to all of them.
    if (!layer) {
        for (const auto& b : engine->backgroundLayers) b->setScrollSpeed(xSpeed, ySpeed);
    } else if (BackgroundLayer* b = backgroundOf(layer)) {
        b->setScrollSpeed(xSpeed, ySpeed);
    }
}

void Script::setScrollFactorForLayer(models::scene::RegularLayer* layer, double scrollFactorX, double scrollFactorY) {
    // Null changes nothing here, in contrast to setScrollSpeedForBackground, where it addresses
    // all backgrounds.
    if (!layer) return;
    // A background layer takes the factors through its own setter; for other layers the two fields
    // are written directly.
    if (BackgroundLayer* b = backgroundOf(layer)) {
        b->setScrollFactor(scrollFactorX, scrollFactorY);
    } else {
        layer->scrollFactorX = scrollFactorX;
        layer->scrollFactorY = scrollFactorY;
    }
}

void Script::changeBackground(models::scene::RegularLayer* layer, const std::string& backgroundName) {
    BackgroundLayer* b = backgroundOf(layer);
    if (!b) return;
    // The cast gives null for an unknown name and also for a resource that is not an image
    // background. In both cases the layer keeps its present picture.
    auto background = std::dynamic_pointer_cast<models::background::ImageBackground>(resourceNamed(backgroundName));
    if (background) b->reload(background->ID, eng::Engine::view());
}

void Script::changeBackgroundImage(models::scene::RegularLayer* layer, const platform::display::BitmapDataPtr& image) {
    // A null image leaves the layer as it was, so this call cannot be used to blank a background.
    if (!image) return;
    if (BackgroundLayer* b = backgroundOf(layer)) b->setImage(image);
}

void Script::addBackground(const std::string& backgroundName, const std::string& layerName, int order) {
    if (!engine) return;
    // A name that no resource has adds nothing.
    auto resource = resourceNamed(backgroundName);
    if (!resource) return;
    auto layer = newBackgroundLayer(resource->ID, layerName, order);
    // The picture is loaded before the layer joins the engine's stack, so the engine is handed a
    // layer that has already had its load call.
    layer->load(eng::Engine::view());
    engine->insertLayer(layer, order);
}

void Script::addBackgroundFromImage(const platform::display::BitmapDataPtr& image, bool repeats,
                                    const std::string& layerName, int order) {
    if (!engine || !image) return;
    // The picture comes from the caller and not from a resource, so -1 is passed where
    // addBackground passes the resource's ID.
    auto layer = newBackgroundLayer(-1, layerName, order);
    layer->loadFromImg(image, repeats, eng::Engine::view());
    engine->insertLayer(layer, order);
}

void Script::addTileLayer(const std::string& layerName, int order) {
    if (!engine || !engine->scene) return;
    const data::Scene& scene = *engine->scene;
    // A scene without a tile size has no cells to lay out.
    if (scene.tileWidth <= 0 || scene.tileHeight <= 0) {
        TRACE("Cannot add tile layer " + layerName + ": the scene's tiles have no size.");
        return;
    }
    // One ID is taken and given to both the tile grid and the layer around it, so the two agree.
    // It is taken after the checks, so a refused call uses up none.
    const int32_t id = engine->getNextLayerID();
    // The grid's size is the scene's size divided by the tile's: a width of 640 with tiles of 32
    // gives 20 columns. The check above keeps both divisors above zero.
    auto tiles = std::make_shared<models::scene::TileLayer>(id, engine->scene.get(), scene.sceneWidth / scene.tileWidth,
                                                            scene.sceneHeight / scene.tileHeight, scene.tileWidth,
                                                            scene.tileHeight);
    tiles->setName(layerName);
    engine->insertLayer(std::make_shared<models::scene::Layer>(id, layerName, order, 1, 1, 1, std::nullopt, tiles),
                        order);
}

// Without an engine the answer is -1, here and in the two functions below.
int Script::getTopLayer() { return engine ? engine->getTopLayer() : -1; }
int Script::getBottomLayer() { return engine ? engine->getBottomLayer() : -1; }
int Script::getMiddleLayer() { return engine ? engine->getMiddleLayer() : -1; }

std::shared_ptr<models::scene::TileLayer> Script::getTileLayerAt(LayerArg layer) {
    // A null layer, or one that is not a Layer, such as a background, has no tile grid and gives
    // null. A Layer may also hold null tiles, so callers must test the result either way.
    auto* l = dynamic_cast<const models::scene::Layer*>(layer);
    return l ? l->tiles : nullptr;
}

}  // namespace trelvox::behavior
