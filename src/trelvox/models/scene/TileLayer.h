#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "trelvox/models/collision/Masks.h"
#include "trelvox/models/scene/Tileset.h"

namespace trelvox::io::data {
class Scene;  // the scene model, built above the models: only pointed to here
}

namespace trelvox::models::scene {

// The tiles of one interactive layer, row by row, with each cell's autotile
// variant and the layer's collision grid.
class TileLayer {
public:
    // Throws a ScriptText for a negative size or more than Grid::kMaxCells cells.
    TileLayer(int32_t layerID, io::data::Scene* scene, int32_t numCols, int32_t numRows);

    int32_t layerID;
    io::data::Scene* scene;  // the scene that holds the layer (its tile size)
    int32_t numRows;
    int32_t numCols;
    std::string name;
    std::vector<int32_t> autotileData;
    std::shared_ptr<collision::Grid> grid;

    // A cell outside the layer is ignored. The cell's autotile value becomes 0.
    // Recomputing the neighbours' variants (updateAutotiles) belongs to the
    // running tile layer; loading passes false.
    void setTileAt(int32_t row, int32_t col, std::shared_ptr<Tile> tile, bool updateAutotiles = true);
    const std::shared_ptr<Tile>& getTileAt(int32_t row, int32_t col) const;
    int32_t tileCount() const;

    // Each neighbour flag -> the offset of that neighbour (x columns, y rows).
    static inline const std::map<int32_t, platform::geom::Point> autotileFlagPointMap = {
        {Autotile::CORNER_TL, {-1, -1}}, {Autotile::CORNER_TR, {1, -1}}, {Autotile::CORNER_BR, {1, 1}},
        {Autotile::CORNER_BL, {-1, 1}},  {Autotile::SIDE_L, {-1, 0}},    {Autotile::SIDE_T, {0, -1}},
        {Autotile::SIDE_R, {1, 0}},      {Autotile::SIDE_B, {0, 1}}};

private:
    std::vector<std::shared_ptr<Tile>> cells_;
};

}  // namespace trelvox::models::scene
