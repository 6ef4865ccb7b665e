// The scripting API's statics for the tiles of the scene's tile layers: the
// cells read, set and cleared with their collision, and the tile a
// collision was with.
#include <algorithm>
#include <cmath>

#include "trelvox/base/ScriptText.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/EnginePhysics.h"
#include "trelvox/engine/Group.h"
#include "trelvox/data/Data.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/actor/Collision.h"
#include "trelvox/models/collision/Masks.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/TileLayer.h"
#include "trelvox/models/scene/Tileset.h"

namespace trelvox::behavior {

namespace {

using models::scene::Tile;
using models::scene::TileLayer;

// The pointer does not own the layer, so it is meant for use within the call and not for keeping.
TileLayer* tilesOf(Script::LayerArg layer) { return Script::getTileLayerAt(layer).get(); }

// Returns a reference, so the missing layer needs a null pointer that outlives the call: the
// static one.
const Script::TilePtr& tileIn(int row, int col, Script::LayerArg layer) {
    static const Script::TilePtr none;
    TileLayer* tiles = tilesOf(layer);
    return tiles ? tiles->getTileAt(row, col) : none;
}

int tileWidth() { return Script::engine && Script::engine->scene ? Script::engine->scene->tileWidth : 0; }
int tileHeight() { return Script::engine && Script::engine->scene ? Script::engine->scene->tileHeight : 0; }

// Whole numbers without a fractional part, as the key's readers expect.
std::string keyNumber(double v) {
    // Below 9e15 a double still holds whole numbers exactly and fits in 64 bits. So 64.0 gives 64
    // without a point, while 2.5 goes through the script's own number text.
    if (v == std::floor(v) && std::abs(v) < 9e15) return std::to_string(int64_t(v));
    return base::Value(v).toString();
}

// The tile's collision shape at the scene's tile size.
std::shared_ptr<b2PolygonShape> tileShape(int32_t collisionID) {
    const auto& shapes = data::GameModel::get().shapes;
    auto it = shapes.find(collisionID);
    if (it == shapes.end() || !it->second) return nullptr;
    const b2PolygonShape& model = *it->second;
    // The points are copied because the model's shape stays in the game data for other tiles. They
    // are scaled from a 32 pixel tile: at a tile width of 16 each x is halved. Set then works out
    // the polygon afresh from the scaled points.
    std::vector<b2Vec2> points(model.m_vertices, model.m_vertices + model.m_count);
    const float sx = float(tileWidth()) / 32.0f, sy = float(tileHeight()) / 32.0f;
    for (b2Vec2& p : points) p.Set(p.x * sx, p.y * sy);
    auto shape = std::make_shared<b2PolygonShape>();
    shape->Set(points.data(), int32(points.size()));
    return shape;
}

}  // namespace

int Script::getTilesetIDByName(const std::string& tilesetName) {
    if (!data::Data::exists()) return -1;
    auto set = std::dynamic_pointer_cast<models::scene::Tileset>(data::Data::get().resourceMap.get(tilesetName));
    return set ? set->ID : -1;
}

// Column 2 and row 1 of 32 pixel tiles on layer 3 give ID-64-32-3. Creating and removing a tile
// must both build the key here from the same pixel position, or the removal does not find the
// actor.
std::string Script::dynamicTileKey(double x, double y, int layerID) {
    return "ID-" + keyNumber(x) + "-" + keyNumber(y) + "-" + std::to_string(layerID);
}

// The tileset is looked up before anything is touched, so a wrong tileset ID leaves the cell as it
// was. A null tile from a valid tileset, however, leaves the cell empty.
void Script::setTileAt(int row, int col, LayerArg layer, int tilesetID, int tileID) {
    TileLayer* tiles = tilesOf(layer);
    if (!tiles || !engine) return;
    auto tileset = data::Data::exists()
                       ? std::dynamic_pointer_cast<models::scene::Tileset>(data::Data::get().resources.get(tilesetID))
                       : nullptr;
    // A tileset ID that names none changes nothing.
    if (!tileset) return;
    // Must come before the new tile is set: it reads the old tile from the cell to know which
    // collision to take away.
    removeTileAt(row, col, layer);
    TilePtr tile = tileset->tileAt(tileID);
    tiles->setTileAt(row, col, tile);
    if (tile) {
        auto& animated = engine->animatedTiles;
        // A tile can stand in many cells but is listed as animated only once.
        if (tile->pixels && tile->isAnimated() && std::find(animated.begin(), animated.end(), tile) == animated.end())
            animated.push_back(tile);
        if (tile->isSolid()) {
            if (eng::Engine::NO_PHYSICS) {
                // The grid takes the column first, the layer the row first.
                if (tiles->grid) tiles->grid->setTile(col, row, true);
            } else if (auto shape = tileShape(tile->collisionID)) {
                const int w = tileWidth(), h = tileHeight();
                // The cell's corner in pixels, the same products that removeTileAt uses for its
                // key.
                createDynamicTile(shape, layer->ID, double(w) * col, double(h) * row, w, h);
            }
        }
    }
    engine->tileUpdated = true;
}

// An empty cell returns early and does not mark the tiles as updated. For a solid tile the
// collision goes first, from the grid without physics or as an actor with it, and then the cell is
// cleared.
void Script::removeTileAt(int row, int col, LayerArg layer) {
    TileLayer* tiles = tilesOf(layer);
    if (!tiles || !engine) return;
    const TilePtr tile = tiles->getTileAt(row, col);
    if (!tile) return;
    if (tile->isSolid()) {
        if (eng::Engine::NO_PHYSICS) {
            if (tiles->grid) tiles->grid->setTile(col, row, false);
        } else {
            auto it = engine->dynamicTiles.find(
                dynamicTileKey(double(col) * tileWidth(), double(row) * tileHeight(), layer->ID));
            if (it != engine->dynamicTiles.end()) {
                // The actor is held here because the erase ends the entry that it was read from.
                eng::ActorPtr actor = it->second;
                engine->dynamicTiles.erase(it);
                engine->removeActor(actor);
            }
        }
    }
    tiles->setTileAt(row, col, nullptr);
    engine->tileUpdated = true;
}

// Stands for one solid tile in the world: a stationary, invisible terrain actor with the tile's
// shape. It is filed under its position and layer so that removeTileAt can find it again.
void Script::createDynamicTile(const std::shared_ptr<b2PolygonShape>& shape, int layerID, double x, double y,
                               double width, double height) {
    if (!engine || !shape) return;
    eng::ActorSpec spec;
    spec.ID = eng::EnginePhysics::TERRAIN_ACTOR_ID;
    spec.groupID = models::physics::TERRAIN_ID;
    spec.x = x;
    spec.y = y;
    spec.layerID = layerID;
    spec.width = width;
    spec.height = height;
    spec.isStationary = true;
    spec.shape = std::shared_ptr<const b2Shape>(shape);
    spec.autoScale = false;
    auto actor = std::make_shared<eng::Actor>(engine, std::move(spec));
    actor->setName("Terrain");
    actor->setVisible(false);
    const std::string key = dynamicTileKey(x, y, layerID);
    // An earlier tile under the key leaves the world with its entry.
    if (auto old = engine->dynamicTiles.find(key); old != engine->dynamicTiles.end() && old->second != actor)
        engine->removeActor(old->second);
    engine->dynamicTiles[key] = actor;
}

Script::TilePtr Script::getTileAt(int row, int col, LayerArg layer) { return tileIn(row, col, layer); }

bool Script::tileExistsAt(int row, int col, LayerArg layer) { return tileIn(row, col, layer) != nullptr; }

// The ID getters answer -1 for an empty cell or a missing layer.
int Script::getTileIDAt(int row, int col, LayerArg layer) {
    const TilePtr& t = tileIn(row, col, layer);
    return t ? t->tileID : -1;
}

int Script::getTileColIDAt(int row, int col, LayerArg layer) {
    const TilePtr& t = tileIn(row, col, layer);
    return t ? t->collisionID : -1;
}

std::string Script::getTileDataAt(int row, int col, LayerArg layer) {
    const TilePtr& t = tileIn(row, col, layer);
    return t ? t->metadata : std::string();
}

int Script::getTilesetIDAt(int row, int col, LayerArg layer) {
    const TilePtr& t = tileIn(row, col, layer);
    return t && t->parent ? t->parent->ID : -1;
}

// A given layer is the only one asked. With none, the interactive layers are searched in order and
// the first solid tile settles it.
bool Script::tileCollisionAt(int row, int col, LayerArg layer) {
    if (layer) {
        const TilePtr& t = tileIn(row, col, layer);
        return t && t->isSolid();
    }
    if (!engine) return false;
    for (const auto& l : engine->interactiveLayers) {
        const TilePtr& t = tileIn(row, col, l.get());
        if (t && t->isSolid()) return true;
    }
    return false;
}

// Axis 0 divides by the tile width, any other by the height. The floor keeps negative positions in
// the right cell: at 32 pixels, 70 gives 2 and -5 gives -1, where plain truncation would give 0.
int Script::getTilePosition(int axis, double value) {
    const int size = axis == 0 ? tileWidth() : tileHeight();
    return base::truncateToInt(std::floor(value / size));
}

// Turns the contact point into a cell and returns the first solid tile there among the interactive
// layers. The result is null when neither side was a tile or no solid tile is found.
Script::TilePtr Script::getTileForCollision(const models::actor::Collision& collision,
                                            const models::actor::CollisionPoint& point) {
    if (!collision.thisCollidedWithTile && !collision.otherCollidedWithTile) return nullptr;
    // Converts to pixels and rounds to the nearest one, halves upward: 63.6 gives 64.
    auto pixels = [](double v) { return base::truncateToInt(std::floor(eng::Engine::toPixelUnits(v) + 0.5)); };
    int px = pixels(point.x), py = pixels(point.y);
    const int nx = pixels(point.normalX), ny = pixels(point.normalY);
    // The sign turns the normal to suit the side that was the tile, so that one test below serves
    // both cases.
    const int s = collision.thisCollidedWithTile ? -1 : 1;
    auto onEdge = [](int v, int size) {
        // Integer remainder by zero is undefined in C++, so a tile size of 0 becomes a script
        // error instead.
        if (size == 0) throw base::ScriptText("Mod by 0 Error.");
        return v % size == 0;
    };
    // A point exactly on an edge belongs to two cells, and the floor would pick the right or lower
    // one. When the signed normal is negative the point moves one pixel back: with 32 pixel tiles,
    // 64 becomes 63 and the column 1, not 2. A normal part that rounds to 0 moves nothing.
    if (s * nx < 0 && onEdge(px, tileWidth())) --px;
    if (s * ny < 0 && onEdge(py, tileHeight())) --py;
    const int col = getTilePosition(0, px), row = getTilePosition(1, py);
    if (!engine) return nullptr;
    for (const auto& l : engine->interactiveLayers) {
        const TilePtr& t = tileIn(row, col, l.get());
        if (t && t->isSolid()) return t;
    }
    return nullptr;
}

// An empty string can mean that no tile was found or that the tile's own data is empty.
std::string Script::getTileDataForCollision(const models::actor::Collision& collision,
                                            const models::actor::CollisionPoint& point) {
    TilePtr t = getTileForCollision(collision, point);
    return t ? t->metadata : std::string();
}

}  // namespace trelvox::behavior
