/*
 * Keeps the solid tiles of a layer as one byte per cell, at row * columns + column, and places
 * them in the scene for the overlap tests. The editing calls and getTile first convert their
 * arguments as usePositions asks, then stay within the grid. Drawing and solidAt work on plain
 * tile indices.
 */
#include "trelvox/models/collision/Grid.h"

#include <algorithm>

#include "platform/display/Graphics.h"
#include "trelvox/base/ScriptText.h"

namespace trelvox::models::collision {

Grid::Grid(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight, int32_t x, int32_t y)
    : Hitbox(Kind::Grid, 1, 1, 0, 0, true, 0), tileWidth(tileWidth), tileHeight(tileHeight) {
    if (width == 0 || height == 0 || tileWidth == 0 || tileHeight == 0)
        throw base::ScriptText("Illegal Grid, sizes cannot be 0.");
    if (width < 0 || height < 0 || tileWidth < 0 || tileHeight < 0)
        throw base::ScriptText("Illegal Grid, sizes cannot be negative.");
    // A width of 100 with tiles of 32 gives 3 columns, while _width below stays 100.
    columns = int32_t(double(width) / double(tileWidth));
    rows = int32_t(double(height) / double(tileHeight));
    // Multiplied in 64 bits because the product may not fit in 32, and checked before the cells
    // are allocated.
    if (int64_t(columns) * rows > kMaxCells) throw base::ScriptText("Illegal Grid, too many cells.");
    _x = x;
    _y = y;
    _width = width;
    _height = height;
    groupID = 1;
    cells_.assign(std::size_t(columns) * std::size_t(rows), 0);
}

void Grid::setTile(int32_t column, int32_t row, bool solid) {
    column = toColumn(column);
    row = toRow(row);
    if (!checkTile(column, row)) return;
    cells_[std::size_t(row) * std::size_t(columns) + std::size_t(column)] = solid ? 1 : 0;
}

bool Grid::getTile(int32_t column, int32_t row) const { return solidAt(toColumn(column), toRow(row)); }

void Grid::setRect(int32_t column, int32_t row, int32_t width, int32_t height, bool solid) {
    column = toColumn(column);
    row = toRow(row);
    // The size is converted like the position: with usePositions and tiles of 16, a width of 40
    // covers 2 columns.
    width = toColumn(width);
    height = toRow(height);
    // Cut to the grid first: a huge block costs no more than the grid.
    const int64_t r0 = std::max<int64_t>(row, 0), r1 = std::min<int64_t>(int64_t(row) + height, rows);
    // The sum is taken in 64 bits so that it cannot overflow. Column -2 with width 5 fills columns
    // 0 to 2; a block wholly outside gives an empty range.
    const int64_t c0 = std::max<int64_t>(column, 0), c1 = std::min<int64_t>(int64_t(column) + width, columns);
    for (int64_t r = r0; r < r1; ++r)
        for (int64_t c = c0; c < c1; ++c) cells_[std::size_t(r) * std::size_t(columns) + std::size_t(c)] = solid;
}

// Counting the value 1 is enough, since setTile and setRect store nothing but 0 and 1.
int32_t Grid::solidCount() const { return int32_t(std::count(cells_.begin(), cells_.end(), uint8_t(1))); }

void Grid::squareProjection(const platform::geom::Point& axis, platform::geom::Point& point) {
    if (axis.x < axis.y)
        point = {axis.x, axis.y};
    else
        point = {axis.y, axis.x};
}

std::shared_ptr<Hitbox> Grid::clone() const {
    auto g = std::make_shared<Grid>(_width, _height, tileWidth, tileHeight, _x, _y);
    // The constructor sets its own solid flag and group, so these are copied afterwards. The
    // parent and list are not carried over.
    g->usePositions = usePositions;
    g->cells_ = cells_;
    g->solid = solid;
    g->groupID = groupID;
    return g;
}

Mask::Placed Grid::placed() const {
    Placed p;
    p.shape = Placed::Shape::Cells;
    // The placement points back at this grid, so it must not outlive it.
    p.grid = this;
    if (parent) {
        const MaskParent::Box b = parent->maskBox();
        p.ox = b.colX + _x;
        p.oy = b.colY + _y;
    }
    // The box covers whole tiles only: 3 columns of 32 give 96, even when _width is 100.
    p.box = {p.ox, p.oy, double(columns) * tileWidth, double(rows) * tileHeight};
    return p;
}

void Grid::debugDraw(platform::display::Graphics& g, double scaleX, double scaleY) const {
    const Placed p = placed();
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            if (solidAt(c, r))
                g.drawRect((p.ox + double(c) * tileWidth) * scaleX, (p.oy + double(r) * tileHeight) * scaleY,
                           tileWidth * scaleX, tileHeight * scaleY);
}

}  // namespace trelvox::models::collision
