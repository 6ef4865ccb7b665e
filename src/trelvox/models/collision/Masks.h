#pragma once

#include <cstdint>
#include <vector>

namespace trelvox::models::collision {

// Base of the simple physics mode's collision shapes.
class Mask {
public:
    virtual ~Mask() = default;
    double x = 0;
    double y = 0;
    int32_t groupID = 0;
    bool solid = true;
};

// A rectangle mask.
class Hitbox : public Mask {
public:
    Hitbox(int32_t width = 1, int32_t height = 1, int32_t xOffset = 0, int32_t yOffset = 0, bool solid = true,
           int32_t groupID = 0)
        : width(width), height(height), xOffset(xOffset), yOffset(yOffset) {
        this->solid = solid;
        this->groupID = groupID;
    }
    int32_t width, height, xOffset, yOffset;
};

// A tile collision mask: one cell per tile, row by row.
class Grid : public Mask {
public:
    // The largest number of cells a grid may hold (a bound on bad data).
    static constexpr int64_t kMaxCells = int64_t(1) << 22;

    // Throws "Illegal Grid, sizes cannot be 0." for a size of 0 and a
    // ScriptText for negative sizes or more than kMaxCells cells.
    Grid(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight, double x = 0, double y = 0);

    // A cell outside the grid is ignored.
    void setTile(int32_t column, int32_t row, bool solid = true);
    bool getTile(int32_t column, int32_t row) const;
    int32_t solidCount() const;

    int32_t columns, rows, tileWidth, tileHeight;

private:
    std::vector<uint8_t> cells_;
};

}  // namespace trelvox::models::collision
