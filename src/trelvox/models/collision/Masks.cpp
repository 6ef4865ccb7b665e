/*
 * Keeps a grid of solid and empty cells in one array, row after row. The constructor checks the
 * sizes and starts with all cells empty; setTile ignores positions outside the grid and getTile
 * reads them as empty.
 */
#include "trelvox/models/collision/Masks.h"

#include <algorithm>

#include "trelvox/base/ScriptText.h"

namespace trelvox::models::collision {

Grid::Grid(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight, double x, double y)
    : tileWidth(tileWidth), tileHeight(tileHeight) {
    if (width == 0 || height == 0 || tileWidth == 0 || tileHeight == 0)
        throw base::ScriptText("Illegal Grid, sizes cannot be 0.");
    if (width < 0 || height < 0 || tileWidth < 0 || tileHeight < 0)
        throw base::ScriptText("Illegal Grid, sizes cannot be negative.");
    // Only whole tiles count: width 100 with tiles of 16 gives 6 columns.
    columns = int32_t(double(width) / double(tileWidth));
    rows = int32_t(double(height) / double(tileHeight));
    // Multiplied in 64 bits so that the product cannot overflow before the check.
    if (int64_t(columns) * rows > kMaxCells) throw base::ScriptText("Illegal Grid, too many cells.");
    this->x = x;
    this->y = y;
    cells_.assign(std::size_t(columns) * std::size_t(rows), 0);
}

void Grid::setTile(int32_t column, int32_t row, bool solid) {
    if (column < 0 || row < 0 || column >= columns || row >= rows) return;
    cells_[std::size_t(row) * std::size_t(columns) + std::size_t(column)] = solid ? 1 : 0;
}

bool Grid::getTile(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || column >= columns || row >= rows) return false;
    // With 10 columns, column 3 of row 2 is entry 23.
    return cells_[std::size_t(row) * std::size_t(columns) + std::size_t(column)] != 0;
}

int32_t Grid::solidCount() const { return int32_t(std::count(cells_.begin(), cells_.end(), uint8_t(1))); }

}  // namespace trelvox::models::collision
