#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "trelvox/base/DataLimits.h"
#include "trelvox/models/scene/TileLayer.h"
#include "trelvox/models/scene/Tileset.h"

namespace trelvox::data {

class Scene;

// The sizes a scene record gives its tile layers, in scene units.
struct TileGeometry {
    int32_t sceneWidth = 0;
    int32_t sceneHeight = 0;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
};

// Reads a scene's tile file into tile layers, and makes the empty tile layers
// of the interactive layers that have no block. The file is a table of block
// lengths, then per block a layer id, an int32 that is not used and runs of
// four int16 (autotile value, tileset id, tile id, cell count) that fill the
// layer row by row; all numbers big-endian.
//
// Errors are ScriptTexts that begin with the label ("Scene 3 (Title)") and
// name the layer, the file and the offset where they can.
class TileFileReader {
public:
    // The tileset of a resource id, or null when the id names no tileset.
    using TilesetLookup = std::function<std::shared_ptr<models::scene::Tileset>(int32_t id)>;

    // The layers of one reader together hold at most this many cells: a file
    // of many small blocks must not make unbounded memory.
    static constexpr int64_t kMaxSceneCells = base::limits::kSceneTileCells;
    // A block costs its layer and grid even without cells: a file of many
    // empty blocks is bounded by their number.
    static constexpr int32_t kMaxLayerBlocks = base::limits::kSceneTileBlocks;

    TileFileReader(Scene* scene, std::string label, TileGeometry geometry, TilesetLookup tilesets);

    // The tile layers of the file's first `count` blocks by layer id (a later
    // block of the same id wins). Without bytes or for a count of 0 or less
    // nothing is read; a count above kMaxLayerBlocks is an error.
    std::map<int32_t, std::shared_ptr<models::scene::TileLayer>> readRawLayers(const std::vector<uint8_t>* bytes,
                                                                               int32_t count, const std::string& file);

    // An empty tile layer of the scene's columns and rows, without a grid.
    std::shared_ptr<models::scene::TileLayer> newTileLayer(int32_t layerID);

    // Every animated tile the blocks placed, once each, in the order met.
    std::vector<std::shared_ptr<models::scene::Tile>> animatedTiles;

private:
    class Bytes;

    [[noreturn]] void fail(const std::string& what) const;
    [[noreturn]] void failLayer(int32_t layer, const std::string& what) const;
    std::shared_ptr<models::scene::TileLayer> readRawLayer(Bytes& in, int32_t length, int32_t block,
                                                           const std::string& file);

    Scene* scene_;
    std::string label_;
    TileGeometry geometry_;
    TilesetLookup tilesets_;
    std::unordered_set<const models::scene::Tile*> animatedSet_;
    int64_t totalCells_ = 0;
};

}  // namespace trelvox::data
