// The Engine's layer tree: building the stack of a scene, keeping its
// tables, finding layers and changing the stack while the scene runs.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "trelvox/base/Trace.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/background/Backgrounds.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/layers/BackgroundLayer.h"

namespace trelvox::engine {

using models::scene::Layer;
using models::scene::RegularLayer;
using models::scene::layers::BackgroundLayer;

// A copy taken at the time of the call: later changes of zoom, scale or scene size do not reach
// it. That is why initLayers and reloadBackgroundLayers each ask for a new one before they hand it
// to the background layers.
models::ViewSettings Engine::view() {
    models::ViewSettings v;
    v.scale = SCALE;
    v.screenWidth = screenWidth;
    v.screenHeight = screenHeight;
    v.sceneWidth = sceneWidth;
    v.sceneHeight = sceneHeight;
    v.pixelSnap = Config::pixelsnap;
    v.smoothing = Config::antialias;
    return v;
}

// Fills the whole view, in scaled pixels: a view 640 wide at a SCALE of 1.5 is drawn 960 wide. A
// null background draws black, so a scene without a colour still covers what the colour layer
// showed before. setZoom calls this again because the view's size may have changed with the zoom.
void Engine::setColorBackground(models::background::Background* background) {
    if (!colorLayer) return;
    const int32_t w = base::truncateToInt(screenWidth * SCALE), h = base::truncateToInt(screenHeight * SCALE);
    if (background) {
        background->draw(colorLayer->graphics(), 0, 0, w, h);
    } else {
        models::background::ColorBackground black(0x000000);
        black.draw(colorLayer->graphics(), 0, 0, w, h);
    }
}

// Fills the engine's layer tables from the scene, then puts the layers under master, which must
// already exist. The tables are emptied first, so nothing of the previous scene can be found by
// id, name or order. Without a scene the stack is the one default layer.
void Engine::initLayers() {
    setColorBackground(scene ? scene->colorBackground.get() : nullptr);
    animatedTiles = scene ? scene->animatedTiles : std::vector<std::shared_ptr<models::scene::Tile>>{};
    // The tiles are shared with the scene's data, so without this the animations would begin at
    // whatever frame they were last left on.
    for (auto& tile : animatedTiles) {
        tile->currFrame = 0;
        tile->updateSource = true;
    }
    // The map is the engine's own copy, but the layer objects in it are the scene's: inserting or
    // removing a layer later changes this table and not the scene's.
    layers = scene ? scene->layers : std::map<int32_t, std::shared_ptr<RegularLayer>>{};
    layersToDraw.clear();
    layersByName.clear();
    interactiveLayers.clear();
    backgroundLayers.clear();
    // stackOrders sets these three only when it meets an interactive layer; left alone they could
    // still point into the old scene.
    topLayer = middleLayer = bottomLayer = nullptr;
    terrainGrids.clear();
    if (layers.empty()) {
        const int32_t tw = scene ? scene->tileWidth : 0, th = scene ? scene->tileHeight : 0;
        // Only whole tiles count: a scene 650 wide with tiles 32 wide gets 20 columns. A tile size
        // of 0 gives 0 columns instead of a division by zero.
        const int32_t cols = tw > 0 ? int32_t(std::floor(double(sceneWidth) / tw)) : 0;
        const int32_t rows = th > 0 ? int32_t(std::floor(double(sceneHeight) / th)) : 0;
        auto tiles = std::make_shared<models::scene::TileLayer>(0, scene.get(), cols, rows, tw, th);
        layers[0] = std::make_shared<Layer>(0, "default", 0, 1, 1, 1, platform::display::BlendMode::NORMAL, tiles);
    }
    std::vector<std::shared_ptr<RegularLayer>> stack;
    for (const auto& [id, layer] : layers) {
        stack.push_back(layer);
        // The walk is by rising id, so of several layers with one name the highest id is the one
        // found by name.
        layersByName[layer->layerName] = layer;
        if (auto l = std::dynamic_pointer_cast<Layer>(layer))
            interactiveLayers.push_back(l);
        else if (auto b = std::dynamic_pointer_cast<BackgroundLayer>(layer))
            backgroundLayers.push_back(b);
    }
    // Front to back by the data's order; the walk is by id, so equal orders
    // keep the lower id in front. Gaps close up and nothing is lost.
    std::stable_sort(stack.begin(), stack.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
    // This only reports, and once per scene. Orders 0, 2 and 5 trace at the second layer, and
    // stackOrders numbers the layers without gaps afterwards.
    for (std::size_t i = 0; i < stack.size(); ++i)
        if (stack[i]->order != int32_t(i)) {
            TRACE("Scene " + std::to_string(loadedSceneID_) + ": layer orders are not 0 to " +
                  std::to_string(stack.size() - 1) + "; the layers are stacked by their order.");
            break;
        }
    const models::ViewSettings v = view();
    // The walk is backwards because a child added later is drawn over the earlier ones: the
    // highest order goes in first and ends up at the back. From here on a layer's order is its
    // child index, counted from the back, so data orders 0, 1, 2 become 2, 1, 0.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        const std::shared_ptr<RegularLayer>& layer = *it;
        if (auto b = std::dynamic_pointer_cast<BackgroundLayer>(layer)) b->load(v);
        master->addChild(layer);
        if (auto l = std::dynamic_pointer_cast<Layer>(layer); l && l->tiles) mountGrid(*l->tiles);
    }
    stackOrders();
}

// The grid is listed in terrainGrids in both modes; a tile layer without a grid adds nothing.
void Engine::mountGrid(models::scene::TileLayer& tiles) {
    if (!tiles.grid) return;
    terrainGrids.push_back(tiles.grid);
    // Without the rigid-body world the grid is the mask of a terrain actor
    // at the scene's origin, which the simple mode's moves meet.
    if (NO_PHYSICS) mountGridActor(tiles.grid);
}

// Takes master's child list as the truth and derives from it each layer's order, layersToDraw and
// the bottom, middle and top layers. Anything that changes the stack must update interactiveLayers
// first, since the middle is worked out from its size.
void Engine::stackOrders() {
    const int32_t n = master ? master->numChildren() : 0;
    // Counted from the back, starting at 0: with 4 or 5 interactive layers the middle is number 2,
    // and with a single one it is number 0, so bottom, middle and top are the same layer.
    const std::size_t middle = std::size_t(std::floor(0.5 * double(interactiveLayers.size())));
    std::size_t count = 0;
    bool middleChosen = false;
    for (int32_t j = 0; j < n; ++j) {
        auto layer = std::dynamic_pointer_cast<RegularLayer>(master->getChildAt(j));
        if (!layer) continue;
        layersToDraw[j] = layer;
        layer->order = j;
        auto l = std::dynamic_pointer_cast<Layer>(layer);
        if (!l) continue;
        if (count == 0) bottomLayer = l;
        if (count == middle && !middleChosen) {
            middleLayer = l;
            middleChosen = true;
        }
        topLayer = l;
        ++count;
    }
    // After a removal the last keys have no child any more: when 5 children become 4, key 4 goes.
    layersToDraw.erase(layersToDraw.lower_bound(n), layersToDraw.end());
}

void Engine::refreshLayers() { stackOrders(); }

// Matches by the identity of the background object, so each layer that shows this image is
// reloaded, and an image no layer shows costs nothing.
void Engine::reloadBackgroundLayers(models::background::ImageBackground& background) {
    const models::ViewSettings v = view();
    for (const auto& layer : backgroundLayers)
        if (layer->model.get() == &background) layer->reload(layer->resourceID, v);
}

// ---- lookups ----

namespace {
std::string quoted(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

// An id of -1 means "no layer" and gives null without a trace, which fits the -1 that getTopLayer
// and its siblings answer. Other unknown ids fall back to the top layer when warn is set, and that
// too is null if there is no interactive layer. Pass warn as false to test whether an id exists.
std::shared_ptr<RegularLayer> Engine::getLayerById(int32_t id, bool warn) {
    if (id == -1) return nullptr;
    if (auto it = layers.find(id); it != layers.end()) return it->second;
    if (!warn) return nullptr;
    TRACE("Layer ID " + quoted(std::to_string(id)) + " does not exist");
    TRACE("Assuming top layer");
    return topLayer;
}

std::shared_ptr<RegularLayer> Engine::getLayerByName(const std::string& name, bool warn) {
    if (auto it = layersByName.find(name); it != layersByName.end()) return it->second;
    if (!warn) return nullptr;
    TRACE("Layer name " + quoted(name) + " does not exist");
    TRACE("Assuming top layer");
    return topLayer;
}

// These identifiers run from the front, 0 being the top layer. They are not a layer's order, where
// 0 is the back.
std::shared_ptr<RegularLayer> Engine::getLayerByOrder(int32_t identifier) {
    switch (identifier) {
        case 0:
            return topLayer;
        case 1:
            return middleLayer;
        case 2:
            return bottomLayer;
        default:
            TRACE("Layer order identifier " + quoted(std::to_string(identifier)) + " is not FRONT, MIDDLE, or BACK.");
            TRACE("Assuming top layer");
            return topLayer;
    }
}

// A refType of 0 reads the text as an id, any other takes it as a name. " 12abc" asks for layer
// 12, "abc" for layer 0, and "-1" gives null. A number too large for 32 bits leaves the id at 0.
std::shared_ptr<RegularLayer> Engine::getLayer(int32_t refType, const std::string& ref) {
    if (refType != 0) return getLayerByName(ref, true);
    // The leading whole number of the text, 0 when there is none.
    int32_t id = 0;
    std::size_t start = ref.find_first_not_of(" \t\n\r");
    if (start != std::string::npos) {
        const char* b = ref.data() + start;
        // from_chars does not accept a leading plus sign, so it is stepped over here.
        if (*b == '+') ++b;
        std::from_chars(b, ref.data() + ref.size(), id);
    }
    return getLayerById(id, true);
}

int32_t Engine::getTopLayer() const { return topLayer ? topLayer->ID : -1; }
int32_t Engine::getBottomLayer() const { return bottomLayer ? bottomLayer->ID : -1; }
int32_t Engine::getMiddleLayer() const { return middleLayer ? middleLayer->ID : -1; }
// Counts every child of master, background layers included.
int32_t Engine::getNumberOfLayers() const { return master ? master->numChildren() : 0; }
int32_t Engine::getOrderOfLayer(const RegularLayer& layer) const { return layer.order; }

int32_t Engine::getNumberOfActorsWithinLayer(const RegularLayer& layer) const {
    if (auto* l = dynamic_cast<const Layer*>(&layer)) return l->actorContainer->numChildren();
    return 0;
}

// The map is sorted, so its last key is the highest. Gaps are not filled, but a removed highest id
// is given out again: with 0, 1 and 5 the next is 6, and once 5 is removed it is 2.
int32_t Engine::getNextLayerID() const { return layers.empty() ? 0 : layers.rbegin()->first + 1; }

// ---- changes ----

void Engine::insertLayer(const std::shared_ptr<RegularLayer>& layer, int32_t order) {
    if (!layer || !master) return;
    // A layer already under master is moved, not added, so it is left out of the count: among 4
    // children it can go to 0 to 3, while a new layer can go to 0 to 4.
    const int32_t n = master->numChildren() - (layer->parent() == master.get() ? 1 : 0);
    if (order < 0 || order > n) {
        TRACE("Layer order " + std::to_string(order) + " is outside 0 to " + std::to_string(n) + "; using " +
              std::to_string(std::clamp(order, 0, n)) + ".");
        order = std::clamp(order, 0, n);
    }
    master->addChildAt(layer, order);
    if (auto l = std::dynamic_pointer_cast<Layer>(layer)) {
        // A layer that is only moved is listed already; a second entry would shift the middle that
        // stackOrders computes from the list's size.
        if (std::find(interactiveLayers.begin(), interactiveLayers.end(), l) == interactiveLayers.end())
            interactiveLayers.push_back(l);
    } else if (auto b = std::dynamic_pointer_cast<BackgroundLayer>(layer)) {
        if (std::find(backgroundLayers.begin(), backgroundLayers.end(), b) == backgroundLayers.end())
            backgroundLayers.push_back(b);
    }
    // Another layer held under the same id or name loses its entry here but stays on the stack.
    layers[layer->ID] = layer;
    layersByName[layer->layerName] = layer;
    refreshLayers();
}

void Engine::removeLayer(const std::shared_ptr<RegularLayer>& layer) {
    if (!layer || !master) return;
    master->removeChild(layer.get());
    std::erase_if(interactiveLayers, [&](const auto& l) { return l == layer; });
    std::erase_if(backgroundLayers, [&](const auto& l) { return l == layer; });
    // Compared by identity, because the id or the name may have passed to another layer since,
    // whose entry must stay.
    if (auto it = layers.find(layer->ID); it != layers.end() && it->second == layer) layers.erase(it);
    if (auto it = layersByName.find(layer->layerName); it != layersByName.end() && it->second == layer)
        layersByName.erase(it);
    // The top, middle and bottom layers are chosen again from what is left.
    topLayer = middleLayer = bottomLayer = nullptr;
    refreshLayers();
}

// The order is a child index from the back. The layer is known to be a child, so the upper bound
// is at least 0 and the clamp is valid: among 4 children an order of 9 becomes 3.
void Engine::moveLayerToOrder(const std::shared_ptr<RegularLayer>& layer, int32_t order) {
    if (!layer || !master || layer->parent() != master.get()) return;
    order = std::clamp(order, 0, master->numChildren() - 1);
    if (order == layer->order) return;
    master->setChildIndex(layer, order);
    refreshLayers();
}

// An unknown id is traced and the factor goes to the top layer instead; -1 changes nothing.
void Engine::setScrollFactor(int32_t layerID, double x, std::optional<double> y) {
    if (auto layer = getLayerById(layerID, true)) setLayerScrollFactor(*layer, x, y);
}

// Without y both axes scroll by x.
void Engine::setLayerScrollFactor(RegularLayer& layer, double x, std::optional<double> y) {
    layer.scrollFactorX = x;
    layer.scrollFactorY = y.value_or(x);
}

}  // namespace trelvox::engine
