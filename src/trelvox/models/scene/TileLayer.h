#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "trelvox/models/ViewSettings.h"
#include "trelvox/models/collision/Masks.h"
#include "trelvox/models/scene/Tileset.h"

namespace trelvox::data {
class Scene;  // the scene model, built above the models: only pointed to here
}

namespace trelvox::models::scene {

// The tiles of one interactive layer, row by row, with each cell's autotile
// variant and the layer's collision grid. As a display object it shows the
// cells inside the view: every redraw places one platform tile per visible
// cell into a tile map of that cell's sheet, by rectangle number.
class TileLayer : public platform::display::Sprite, public EngineScaleUpdateListener {
public:
    // Throws a ScriptText for a negative size or more than Grid::kMaxCells
    // cells. The tile size is the scene's, in scene units.
    TileLayer(int32_t layerID, data::Scene* scene, int32_t numCols, int32_t numRows, int32_t tileWidth,
              int32_t tileHeight);

    int32_t layerID;
    data::Scene* scene;  // the scene that holds the layer
    int32_t numRows;
    int32_t numCols;
    int32_t tileWidth;
    int32_t tileHeight;
    std::vector<int32_t> autotileData;  // row by row
    std::shared_ptr<collision::Grid> grid;
    // True until a tile is set after the last clear.
    bool noTiles = true;

    // Empties every cell; the tile maps stay, emptied.
    void clear();
    // A cell outside the layer is ignored. The cell's autotile value becomes
    // 0; when the old or the new tile has variants, the 3 x 3 block around
    // the cell is recomputed (unless refresh is false, as loading passes).
    void setTileAt(int32_t row, int32_t col, std::shared_ptr<Tile> tile, bool refresh = true);
    const std::shared_ptr<Tile>& getTileAt(int32_t row, int32_t col) const;
    int32_t tileCount() const;
    int32_t autotileAt(int32_t row, int32_t col) const;

    // The cells a redraw places for a view whose top-left corner is
    // (viewX, viewY) screen pixels in the layer: the screen plus up to two
    // columns and rows, cut to the grid (rows [startRow, endRow), and so on).
    // The start may be negative; such cells are skipped.
    struct CellWindow {
        int32_t startCol, endCol, startRow, endRow;
        bool operator==(const CellWindow&) const = default;
    };
    CellWindow visibleCells(const ViewSettings& view, int32_t viewX, int32_t viewY) const;
    // Places the visible tiles (nothing while the layer has no tiles).
    void draw(const ViewSettings& view, int32_t viewX, int32_t viewY);
    // The tile map of a sheet, made on first use above the earlier ones.
    platform::display::Tilemap& getTilemap(const platform::display::TilesetPtr& sheet, const ViewSettings& view);
    int32_t numTilemaps() const { return int32_t(maps_.size()); }
    // The layer follows the camera through its parent; nothing to do here.
    void setPosition(double, double) {}
    void updateScale(const ViewSettings& view) override;

    // Recomputes one cell's variant from its eight neighbours: a neighbour
    // that holds another tile (or none) counts as different, the outside of
    // the grid as the same.
    void updateAutotile(int32_t row, int32_t col);
    // The same for the 3 x 3 block around a cell.
    void updateAutotilesNear(int32_t row, int32_t col);

    // Each neighbour flag -> the offset of that neighbour (x columns, y rows).
    static inline const std::map<int32_t, platform::geom::Point> autotileFlagPointMap = {
        {Autotile::CORNER_TL, {-1, -1}}, {Autotile::CORNER_TR, {1, -1}}, {Autotile::CORNER_BR, {1, 1}},
        {Autotile::CORNER_BL, {-1, 1}},  {Autotile::SIDE_L, {-1, 0}},    {Autotile::SIDE_T, {0, -1}},
        {Autotile::SIDE_R, {1, 0}},      {Autotile::SIDE_B, {0, 1}}};

private:
    std::size_t index(int32_t row, int32_t col) const {
        return std::size_t(row) * std::size_t(numCols) + std::size_t(col);
    }
    // One tile map per sheet, in the order first drawn, with the platform
    // tiles it was last given; they are reused by the next redraw.
    struct SheetMap {
        platform::display::TilesetPtr sheet;
        std::shared_ptr<platform::display::Tilemap> map;
        std::vector<platform::display::TilePtr> pool;
        std::size_t used = 0;
    };
    SheetMap& sheetMap(const platform::display::TilesetPtr& sheet, const ViewSettings& view);
    void place(SheetMap& m, int32_t id, double x, double y);

    std::vector<std::shared_ptr<Tile>> cells_;
    std::vector<SheetMap> maps_;
    std::size_t last_ = 0;  // the map the last placed tile went to
};

}  // namespace trelvox::models::scene
