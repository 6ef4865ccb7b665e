#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {

// A bitmap with numbered source rectangles; tiles show a rectangle by
// number. The rectangles point into the bitmap: nothing is copied.
class Tileset {
public:
    explicit Tileset(BitmapDataPtr bitmap, std::vector<geom::Rectangle> rects = {})
        : bitmap_(std::move(bitmap)), rects_(std::move(rects)) {}

    const BitmapDataPtr& bitmapData() const { return bitmap_; }
    void setBitmapData(BitmapDataPtr b) { bitmap_ = std::move(b); }
    // Returns the new rectangle's id.
    int addRect(const geom::Rectangle& r) {
        rects_.push_back(r);
        return static_cast<int>(rects_.size()) - 1;
    }
    int numRects() const { return static_cast<int>(rects_.size()); }
    bool hasRect(int id) const { return id >= 0 && id < numRects(); }
    // An unknown id gives an empty rectangle.
    geom::Rectangle getRect(int id) const { return hasRect(id) ? rects_[size_t(id)] : geom::Rectangle{}; }

private:
    BitmapDataPtr bitmap_;
    std::vector<geom::Rectangle> rects_;
};

using TilesetPtr = std::shared_ptr<Tileset>;

// One placed rectangle: scaled, then rotated (degrees) about its top-left
// corner, then moved to (x, y). An id the tileset lacks draws nothing.
struct Tile {
    int id = 0;
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;
    double alpha = 1;
    bool visible = true;

    Tile() = default;
    Tile(int id_, double x_ = 0, double y_ = 0, double scaleX_ = 1, double scaleY_ = 1, double rotation_ = 0)
        : id(id_), x(x_), y(y_), scaleX(scaleX_), scaleY(scaleY_), rotation(rotation_) {}
    geom::Matrix transformMatrix() const;
};

using TilePtr = std::shared_ptr<Tile>;

// Draws its tiles in the order added, clipped to width x height.
class Tilemap : public DisplayObject {
public:
    Tilemap(int width, int height, TilesetPtr tileset = nullptr, bool smoothing = true)
        : DisplayObject(DisplayKind::TILEMAP),
          width_(width),
          height_(height),
          tileset_(std::move(tileset)),
          smoothing_(smoothing) {}

    int width() const { return width_; }
    int height() const { return height_; }
    void setSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    geom::Rectangle localBounds() const override { return {0, 0, double(width_), double(height_)}; }
    const TilesetPtr& tileset() const { return tileset_; }
    void setTileset(TilesetPtr t) { tileset_ = std::move(t); }
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v) { smoothing_ = v; }

    TilePtr addTile(TilePtr tile);
    // index is clamped to 0..numTiles.
    TilePtr addTileAt(TilePtr tile, int index);
    // Returns nullptr when the tile is not in this map.
    TilePtr removeTile(const TilePtr& tile);
    TilePtr removeTileAt(int index);
    void removeTiles() { tiles_.clear(); }
    // Replaces every tile at once, in the given order, keeping the storage: a
    // map that is refilled often allocates nothing. Null entries are left out
    // and a tile listed twice keeps its first place.
    void setTiles(std::span<const TilePtr> tiles);
    int numTiles() const { return static_cast<int>(tiles_.size()); }
    TilePtr getTileAt(int index) const;
    const std::vector<TilePtr>& tiles() const { return tiles_; }

private:
    int width_;
    int height_;
    TilesetPtr tileset_;
    bool smoothing_;
    std::vector<TilePtr> tiles_;
    std::vector<const Tile*> seen_;  // setTiles' duplicate test
};

}  // namespace platform::display
