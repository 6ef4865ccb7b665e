/*
 * Keeps a grid of shared tile pointers beside a parallel array of autotile variants, and turns the
 * visible part of it into platform tiles grouped by sheet. Writing a cell resets its variant and
 * may recompute the block around it. Drawing only reads the variants, so cells set with refresh
 * off show variant 0 until updateAutotile runs for them. Each draw rewinds the used counts, walks
 * the visible window, fills the pools and hands every map its filled part. Maps and pools survive
 * both redraws and clear().
 */
#include "trelvox/models/scene/TileLayer.h"

#include <algorithm>

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Value.h"

namespace trelvox::models::scene {

using platform::display::TilesetPtr;

TileLayer::TileLayer(int32_t layerID, data::Scene* scene, int32_t numCols, int32_t numRows, int32_t tileWidth,
                     int32_t tileHeight)
    : layerID(layerID), scene(scene), numRows(numRows), numCols(numCols), tileWidth(tileWidth), tileHeight(tileHeight) {
    if (numCols < 0 || numRows < 0) throw base::ScriptText("Illegal tile layer, sizes cannot be negative.");
    // Widened before multiplying, because 65536 x 65536 does not fit in 32 bits and could slip
    // under the limit. Both checks must come before clear(), which allocates by this product.
    if (int64_t(numCols) * numRows > collision::Grid::kMaxCells)
        throw base::ScriptText("Illegal tile layer, too many cells.");
    clear();
}

void TileLayer::clear() {
    for (SheetMap& m : maps_) {
        // The maps are emptied here because draw() returns at once while noTiles is set, and would
        // leave the old tiles on screen.
        m.map->removeTiles();
        m.used = 0;
    }
    noTiles = true;
    std::size_t cells = std::size_t(numCols) * std::size_t(numRows);
    cells_.assign(cells, nullptr);
    autotileData.assign(cells, 0);
}

void TileLayer::setTileAt(int32_t row, int32_t col, std::shared_ptr<Tile> tile, bool refresh) {
    if (row < 0 || col < 0 || row >= numRows || col >= numCols) return;
    // Erasing a cell does not set noTiles back, so the next draw still runs and takes the erased
    // tile off its map.
    if (tile) noTiles = false;
    std::shared_ptr<Tile>& cell = cells_[index(row, col)];
    // Decided before the cell is overwritten, since cell refers to the stored pointer: removing an
    // autotile changes its neighbours' patterns just as placing one does.
    refresh = refresh && ((cell && !cell->autotiles.empty()) || (tile && !tile->autotiles.empty()));
    cell = std::move(tile);
    autotileData[index(row, col)] = 0;
    if (refresh) updateAutotilesNear(row, col);
}

const std::shared_ptr<Tile>& TileLayer::getTileAt(int32_t row, int32_t col) const {
    static const std::shared_ptr<Tile> none;
    if (row < 0 || col < 0 || row >= numRows || col >= numCols) return none;
    return cells_[index(row, col)];
}

int32_t TileLayer::tileCount() const {
    int32_t n = 0;
    for (auto& c : cells_)
        if (c) ++n;
    return n;
}

int32_t TileLayer::autotileAt(int32_t row, int32_t col) const {
    if (row < 0 || col < 0 || row >= numRows || col >= numCols) return 0;
    return autotileData[index(row, col)];
}

void TileLayer::updateAutotile(int32_t row, int32_t col) {
    const std::shared_ptr<Tile>& tile = getTileAt(row, col);
    if (!tile || tile->autotiles.empty() || !tile->autotileFormat) return;
    int32_t pattern = 0;
    for (const auto& [flag, offset] : autotileFlagPointMap) {
        int32_t r = row + int32_t(offset.y), c = col + int32_t(offset.x);
        if (r < 0 || c < 0 || r >= numRows || c >= numCols) continue;
        // Tiles are compared by pointer, so two kinds that look alike still count as different. An
        // autotile amid empty cells collects all eight flags; in a layer of one cell every
        // neighbour is skipped and the pattern stays 0.
        if (cells_[index(r, c)] != tile) pattern |= flag;
    }
    const auto& table = tile->autotileFormat->animIndex;
    autotileData[index(row, col)] = std::size_t(pattern) < table.size() ? table[std::size_t(pattern)] : 0;
}

void TileLayer::updateAutotilesNear(int32_t row, int32_t col) {
    for (int32_t r = row - 1; r <= row + 1; ++r)
        for (int32_t c = col - 1; c <= col + 1; ++c)
            if (r >= 0 && c >= 0 && r < numRows && c < numCols) updateAutotile(r, c);
}

TileLayer::CellWindow TileLayer::visibleCells(const ViewSettings& view, int32_t viewX, int32_t viewY) const {
    CellWindow w{0, 0, 0, 0};
    if (tileWidth <= 0 || tileHeight <= 0 || !(view.scale > 0)) return w;
    // With viewX 100, scale 2 and tiles 32 wide, 100 / 2 / 32 = 1.56 gives startCol 1. A
    // screenWidth of 640 then gives endCol 1 + 20 + 2 = 23, cut to numCols. The extra two cover
    // the partly visible columns at both edges.
    w.startCol = base::truncateToInt(viewX / view.scale / tileWidth);
    w.startRow = base::truncateToInt(viewY / view.scale / tileHeight);
    // Summed in 64 bits: a view near the integer range must not wrap.
    w.endCol = int32_t(std::min<int64_t>(int64_t(w.startCol) + view.screenWidth / tileWidth + 2, numCols));
    w.endRow = int32_t(std::min<int64_t>(int64_t(w.startRow) + view.screenHeight / tileHeight + 2, numRows));
    return w;
}

TileLayer::SheetMap& TileLayer::sheetMap(const TilesetPtr& sheet, const ViewSettings& view) {
    // Neighbouring cells often share a sheet, so the last map is tried before the search. The size
    // test covers the first call, when there are no maps yet.
    if (last_ < maps_.size() && maps_[last_].sheet == sheet) return maps_[last_];
    for (std::size_t i = 0; i < maps_.size(); ++i)
        if (maps_[i].sheet == sheet) {
            last_ = i;
            return maps_[i];
        }
    SheetMap m;
    m.sheet = sheet;
    m.map = std::make_shared<platform::display::Tilemap>(view.scaledSceneWidth(), view.scaledSceneHeight(), sheet,
                                                         view.smoothing);
    addChild(m.map);
    // Growing the vector can move its entries, so a SheetMap reference must not be kept across a
    // call that may add a sheet.
    maps_.push_back(std::move(m));
    last_ = maps_.size() - 1;
    return maps_.back();
}

platform::display::Tilemap& TileLayer::getTilemap(const TilesetPtr& sheet, const ViewSettings& view) {
    return *sheetMap(sheet, view).map;
}

void TileLayer::place(SheetMap& m, int32_t id, double x, double y) {
    // The pool grows to the most tiles a single draw has needed and does not shrink; later draws
    // overwrite the same objects in place.
    if (m.used == m.pool.size()) m.pool.push_back(std::make_shared<platform::display::Tile>());
    platform::display::Tile& t = *m.pool[m.used++];
    t = platform::display::Tile(id, x, y);
}

void TileLayer::draw(const ViewSettings& view, int32_t viewX, int32_t viewY) {
    if (noTiles) return;
    for (SheetMap& m : maps_) m.used = 0;
    const CellWindow w = visibleCells(view, viewX, viewY);
    const double cellW = tileWidth * view.scale, cellH = tileHeight * view.scale;
    for (int32_t row = std::max(w.startRow, 0); row < w.endRow; ++row) {
        for (int32_t col = std::max(w.startCol, 0); col < w.endCol; ++col) {
            Tile* tile = cells_[index(row, col)].get();
            if (!tile) continue;
            Tileset* parent = tile->parent;
            // Placing the cell takes the tile's change: its frame is placed
            // by number below.
            tile->updateSource = false;
            const Tile* shown = tile;
            if (!tile->autotiles.empty()) {
                const int32_t variant = autotileData[index(row, col)];
                // A variant the tile does not have places nothing.
                if (variant < 0 || std::size_t(variant) >= tile->autotiles.size()) continue;
                shown = tile->autotiles[std::size_t(variant)].get();
            }
            // Positions are relative to the layer, not to the view: column 3 with tiles 32 wide at
            // scale 2 lies at x 192 wherever the camera is.
            const double x = col * cellW, y = row * cellH;
            if (shown->data) {
                // Frames of its own, in step with the clock of the cell's tile.
                place(sheetMap(shown->data, view), tile->currFrame, x, y);
            } else if (parent && parent->flTileset) {
                // An id without a rectangle in the padded sheet shows rectangle 0.
                auto it = parent->sheetMap.find(shown->tileID);
                place(sheetMap(parent->flTileset, view), it != parent->sheetMap.end() ? it->second : 0, x, y);
            }
        }
    }
    // Only the first used entries are passed on. A sheet with nothing in view gets an empty list,
    // which drops its tiles from the previous draw.
    for (SheetMap& m : maps_) m.map->setTiles({m.pool.data(), m.used});
}

void TileLayer::updateScale(const ViewSettings& view) {
    // This resizes the maps only. Tile positions depend on the scale too, but are computed in
    // draw(), so a redraw has to follow.
    for (SheetMap& m : maps_) m.map->setSize(view.scaledSceneWidth(), view.scaledSceneHeight());
}

}  // namespace trelvox::models::scene
