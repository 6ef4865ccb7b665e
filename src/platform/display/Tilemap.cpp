/*
 * Keeps a tilemap's ordered tile list and builds each tile's matrix. Single adds all end in
 * addTileAt, which, like setTiles, lets in neither nulls nor repeats, so removing the first match
 * removes the tile entirely.
 */
#include "platform/display/Tilemap.h"

#include <algorithm>
#include <numbers>

namespace platform::display {

geom::Matrix Tile::transformMatrix() const {
    double cs, sn;
    geom::exactCosSin(rotation * std::numbers::pi / 180.0, cs, sn);
    // With scaleX 2, scaleY 1 and rotation 90 this is (0, 2, -1, 0, x, y): the tile's own x axis
    // points down, doubled.
    return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
}

TilePtr Tilemap::addTile(TilePtr tile) { return addTileAt(std::move(tile), numTiles()); }

TilePtr Tilemap::addTileAt(TilePtr tile, int index) {
    if (!tile) return nullptr;
    // A tile sits in a map once; adding it again moves it.
    auto it = std::find(tiles_.begin(), tiles_.end(), tile);
    if (it != tiles_.end()) tiles_.erase(it);
    // Clamped after the erase, so the index counts the list without the tile: moving A in [A, B,
    // C] to 2 gives [B, C, A].
    index = std::clamp(index, 0, numTiles());
    tiles_.insert(tiles_.begin() + index, tile);
    return tile;
}

// The span must not view this map's own vector, which is cleared before the span is read.
void Tilemap::setTiles(std::span<const TilePtr> tiles) {
    tiles_.clear();
    for (const TilePtr& t : tiles)
        if (t) tiles_.push_back(t);
    if (tiles_.size() < 2) return;
    // Sorting raw addresses brings repeats together without disturbing the drawing order in
    // tiles_.
    seen_.clear();
    for (const TilePtr& t : tiles_) seen_.push_back(t.get());
    std::sort(seen_.begin(), seen_.end());
    if (std::adjacent_find(seen_.begin(), seen_.end()) == seen_.end()) return;
    // Rare: keep the first place of each.
    std::vector<TilePtr> unique;
    unique.reserve(tiles_.size());
    for (TilePtr& t : tiles_)
        if (std::find(unique.begin(), unique.end(), t) == unique.end()) unique.push_back(std::move(t));
    tiles_ = std::move(unique);
}

TilePtr Tilemap::removeTile(const TilePtr& tile) {
    auto it = std::find(tiles_.begin(), tiles_.end(), tile);
    if (it == tiles_.end()) return nullptr;
    TilePtr keep = *it;
    tiles_.erase(it);
    return keep;
}

TilePtr Tilemap::removeTileAt(int index) {
    if (index < 0 || index >= numTiles()) return nullptr;
    TilePtr keep = tiles_[size_t(index)];
    tiles_.erase(tiles_.begin() + index);
    return keep;
}

TilePtr Tilemap::getTileAt(int index) const {
    if (index < 0 || index >= numTiles()) return nullptr;
    return tiles_[size_t(index)];
}

}  // namespace platform::display
