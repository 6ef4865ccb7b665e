// Reads one input as a scene's tile file. The first 20 bytes stand for what
// the scene record gives the reader (five big-endian int32: the block count,
// the scene width and height, the tile width and height); the rest is the
// file. Tiles of tileset 20: 0 solid, 1 not solid, 2 and 3 animated (2
// solid), 4 undefined, 5 solid with one frame; tileset 7 holds one solid tile.
//
// Only the reader's ScriptText may come out. What it returns must hold
// together: every layer of the scene's size with one autotile value per cell,
// a grid cell solid exactly where a solid tile lies, autotile values only
// where a tile lies, and each animated tile listed once. Anything else (a
// crash, a sanitizer report, another exception, a broken layer) is a finding.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/data/TileFile.h"

using trelvox::data::TileFileReader;
using trelvox::data::TileGeometry;
using trelvox::models::scene::Tile;
using trelvox::models::scene::Tileset;

namespace {

constexpr std::size_t kPrefix = 20;

int32_t intAt(const std::uint8_t* p) {
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
}

std::shared_ptr<Tile> tile(Tileset& owner, int32_t id, int32_t collision, std::vector<int32_t> durations = {}) {
    return std::make_shared<Tile>(id, collision, "", id,
                                  std::make_shared<const std::vector<int32_t>>(std::move(durations)), nullptr, nullptr,
                                  &owner);
}

struct Tilesets {
    std::shared_ptr<Tileset> ground =
        std::make_shared<Tileset>(20, 0, "Ground", 4, 4, 32, 32, false, std::vector<std::shared_ptr<Tile>>{});
    std::shared_ptr<Tileset> walls =
        std::make_shared<Tileset>(7, 0, "Walls", 1, 1, 32, 32, false, std::vector<std::shared_ptr<Tile>>{});
    Tilesets() {
        ground->tiles = {tile(*ground, 0, 0),
                         tile(*ground, 1, -1),
                         tile(*ground, 2, 3, {100, 100}),
                         tile(*ground, 3, -1, {50, 50}),
                         nullptr,
                         tile(*ground, 5, 2, {40})};
        walls->tiles = {tile(*walls, 0, 1)};
    }
    std::shared_ptr<Tileset> operator()(int32_t id) const {
        if (id == 20) return ground;
        if (id == 7) return walls;
        return nullptr;
    }
};

void check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Traces are formatted as in a run, then dropped.
    static const bool quiet = (trelvox::base::setTraceSink([](std::string_view, int, std::string_view) {}), true);
    (void)quiet;
    static const Tilesets tilesets;
    if (size < kPrefix) return 0;
    const int32_t count = intAt(data);
    const TileGeometry g{intAt(data + 4), intAt(data + 8), intAt(data + 12), intAt(data + 16)};
    const std::vector<std::uint8_t> file(data + kPrefix, data + size);

    TileFileReader reader(nullptr, "Scene 1 (Fuzz)", g, std::cref(tilesets));
    std::map<int32_t, std::shared_ptr<trelvox::models::scene::TileLayer>> layers;
    try {
        layers = reader.readRawLayers(&file, count, "assets/data/scene-1.scn");
    } catch (const trelvox::base::ScriptText&) {
        return 0;
    }

    if (layers.empty()) {
        check(reader.animatedTiles.empty());
        return 0;
    }
    // A block was read, so the sizes passed the grid's checks.
    const int32_t cols = int32_t(std::floor(double(g.sceneWidth) / double(g.tileWidth)));
    const int32_t rows = int32_t(std::floor(double(g.sceneHeight) / double(g.tileHeight)));
    std::set<const Tile*> placedAnimated;
    for (const auto& [id, layer] : layers) {
        check(layer && layer->layerID == id && layer->numCols == cols && layer->numRows == rows);
        check(layer->autotileData.size() == std::size_t(cols) * std::size_t(rows));
        check(layer->grid && layer->grid->columns == cols && layer->grid->rows == rows);
        // Cell by cell: a layer of no columns may still have a billion rows.
        for (std::size_t cell = 0; cell < layer->autotileData.size(); ++cell) {
            const int32_t row = int32_t(cell / std::size_t(cols)), col = int32_t(cell % std::size_t(cols));
            const auto& t = layer->getTileAt(row, col);
            const int32_t autotile = layer->autotileData[cell];
            check(layer->grid->getTile(col, row) == (t && t->isSolid()));
            check(autotile >= 0);
            if (!t) {
                check(autotile == 0);
                continue;
            }
            check(t->parent == tilesets.ground.get() || t->parent == tilesets.walls.get());
            if (t->isAnimated()) placedAnimated.insert(t.get());
        }
    }
    // Layers of a repeated id were replaced, so what they placed may be gone;
    // what is left must be listed, and the list holds no repeats.
    std::set<const Tile*> listed;
    for (const auto& t : reader.animatedTiles) check(t && t->isAnimated() && listed.insert(t.get()).second);
    for (const Tile* t : placedAnimated) check(listed.count(t) == 1);
    return 0;
}
