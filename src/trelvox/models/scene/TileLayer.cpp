#include "trelvox/models/scene/TileLayer.h"

#include "trelvox/base/ScriptText.h"

namespace trelvox::models::scene {

TileLayer::TileLayer(int32_t layerID, io::data::Scene* scene, int32_t numCols, int32_t numRows)
    : layerID(layerID), scene(scene), numRows(numRows), numCols(numCols) {
    if (numCols < 0 || numRows < 0) throw base::ScriptText("Illegal tile layer, sizes cannot be negative.");
    if (int64_t(numCols) * numRows > collision::Grid::kMaxCells)
        throw base::ScriptText("Illegal tile layer, too many cells.");
    std::size_t cells = std::size_t(numCols) * std::size_t(numRows);
    cells_.assign(cells, nullptr);
    autotileData.assign(cells, 0);
}

void TileLayer::setTileAt(int32_t row, int32_t col, std::shared_ptr<Tile> tile, bool) {
    if (row < 0 || col < 0 || row >= numRows || col >= numCols) return;
    std::size_t i = std::size_t(row) * std::size_t(numCols) + std::size_t(col);
    cells_[i] = std::move(tile);
    autotileData[i] = 0;
}

const std::shared_ptr<Tile>& TileLayer::getTileAt(int32_t row, int32_t col) const {
    static const std::shared_ptr<Tile> none;
    if (row < 0 || col < 0 || row >= numRows || col >= numCols) return none;
    return cells_[std::size_t(row) * std::size_t(numCols) + std::size_t(col)];
}

int32_t TileLayer::tileCount() const {
    int32_t n = 0;
    for (auto& c : cells_)
        if (c) ++n;
    return n;
}

}  // namespace trelvox::models::scene
