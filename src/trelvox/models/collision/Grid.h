#pragma once

#include <cstdint>
#include <vector>

#include "trelvox/base/DataLimits.h"
#include "trelvox/models/collision/Mask.h"

namespace trelvox::models::collision {

// The solid tiles of a tile layer as one mask: one cell per tile, row by
// row, laid from its parent's collision box. Its box is its size in pixels.
class Grid : public Hitbox {
public:
    // The largest number of cells a grid may hold (a bound on bad data).
    static constexpr int64_t kMaxCells = base::limits::kTileLayerCells;

    // Throws "Illegal Grid, sizes cannot be 0." for a size of 0 and a
    // ScriptText for negative sizes or more than kMaxCells cells. A
    // remainder of less than a tile is dropped.
    Grid(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight, int32_t x = 0, int32_t y = 0);

    // With usePositions the cell arguments are pixel offsets from the grid's origin.
    bool usePositions = false;

    // A cell outside the grid is ignored, and reads as not solid.
    void setTile(int32_t column = 0, int32_t row = 0, bool solid = true);
    void clearTile(int32_t column = 0, int32_t row = 0) { setTile(column, row, false); }
    bool getTile(int32_t column = 0, int32_t row = 0) const;
    // Tile indices, whatever usePositions says.
    bool checkTile(int32_t column, int32_t row) const {
        return column >= 0 && row >= 0 && column < columns && row < rows;
    }
    void setRect(int32_t column = 0, int32_t row = 0, int32_t width = 1, int32_t height = 1, bool solid = true);
    void clearRect(int32_t column = 0, int32_t row = 0, int32_t width = 1, int32_t height = 1) {
        setRect(column, row, width, height, false);
    }
    int32_t solidCount() const;
    int32_t get_tileWidth() const { return tileWidth; }
    int32_t get_tileHeight() const { return tileHeight; }
    // The smaller of the axis's coordinates in x, the larger in y.
    static void squareProjection(const platform::geom::Point& axis, platform::geom::Point& point);

    // Tile indices, read without conversion.
    bool solidAt(int32_t column, int32_t row) const {
        return checkTile(column, row) && cells_[std::size_t(row) * std::size_t(columns) + std::size_t(column)] != 0;
    }

    void debugDraw(platform::display::Graphics& graphics, double scaleX, double scaleY) const override;
    std::shared_ptr<Hitbox> clone() const override;
    Placed placed() const override;

    int32_t columns, rows, tileWidth, tileHeight;

private:
    int32_t toColumn(int32_t v) const { return usePositions ? int32_t(double(v) / tileWidth) : v; }
    int32_t toRow(int32_t v) const { return usePositions ? int32_t(double(v) / tileHeight) : v; }
    std::vector<uint8_t> cells_;
};

}  // namespace trelvox::models::collision
