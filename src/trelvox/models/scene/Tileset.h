#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/Tilemap.h"
#include "platform/geom/Rectangle.h"
#include "trelvox/base/ListenerList.h"
#include "trelvox/models/Resource.h"
#include "trelvox/models/scene/AutotileFormat.h"

namespace trelvox::models::scene {

class Tileset;

// One tile kind of a tileset. Every cell showing the kind refers to the same
// object, so animated cells advance together.
class Tile {
public:
    Tile(int32_t tileID, int32_t collisionID, std::string metadata, int32_t frameIndex,
         std::shared_ptr<const std::vector<int32_t>> durations, std::shared_ptr<AutotileFormat> autotileFormat,
         std::shared_ptr<std::map<int32_t, int32_t>> autotileMergeSet, Tileset* parent);

    int32_t tileID;
    int32_t collisionID;
    std::string metadata;
    int32_t frameIndex;
    Tileset* parent;  // the owning tileset, which outlives its tiles
    std::shared_ptr<AutotileFormat> autotileFormat;
    std::vector<std::shared_ptr<Tile>> autotiles;  // one per variant; empty without a format
    std::shared_ptr<std::map<int32_t, int32_t>> autotileMergeSet;
    std::shared_ptr<platform::display::BitmapData> pixels;  // the animation strip
    std::shared_ptr<const std::vector<int32_t>> durations;  // shared with the variants
    int32_t currFrame = 0;
    int32_t currTime = 0;
    bool updateSource = false;
    // The strip with one rectangle per frame (rectangle number = frame number).
    platform::display::TilesetPtr data;

    // The quarter cut by sourceRect, reused for every cut.
    static inline platform::geom::Rectangle dummyRect{};

    bool isSolid() const { return collisionID >= 0; }
    bool isAnimated() const { return durations && durations->size() > 1; }
    // "assets/graphics/<scale>/tileset-<tileset id>-<tile id>.png"
    std::string imagePath() const;

    // The animation clock, in milliseconds of engine steps: a frame advances
    // once its time is strictly past its duration, at most one frame a call,
    // and the remainder is carried; updateSource tells the tile layers. A
    // tile of one frame never advances. The engine does not call it while paused.
    void update(double elapsed);

    // The current frame's rectangle in the strip, for a tile of w by h unscaled pixels.
    platform::geom::Rectangle getSource(int32_t w, int32_t h) const;

    void loadGraphics();
    void unloadGraphics();
    // Takes image as the strip and numbers one rectangle per frame; leaves
    // currFrame at the last frame. Without an image nothing happens.
    void loadAnimationPixels(std::shared_ptr<platform::display::BitmapData> image);

    // One strip per variant of format, in variant order, each holding the
    // variant's frames side by side. Empty when the image cannot be cut
    // (no frames, or a format without whole tiles).
    std::vector<std::shared_ptr<platform::display::BitmapData>> createAutotileAnimations(
        const platform::display::BitmapData& image, const AutotileFormat& format) const;
    // The quarter at corner (in quarter tiles) of the frame block starting at xOffset.
    static platform::geom::Rectangle sourceRect(const platform::geom::Point& corner, double xOffset);
};

// A tileset resource: the sheet image of its still tiles and its tile kinds,
// indexed by tile id (ids the data does not define hold null).
class Tileset : public Resource {
public:
    Tileset(int32_t ID, int32_t atlasID, std::string name, int32_t framesAcross, int32_t framesDown, int32_t tileWidth,
            int32_t tileHeight, bool readableImages, std::vector<std::shared_ptr<Tile>> tiles)
        : Resource(ID, std::move(name), atlasID),
          framesAcross(framesAcross),
          framesDown(framesDown),
          tileWidth(tileWidth),
          tileHeight(tileHeight),
          tiles(std::move(tiles)),
          readableImages(readableImages) {}

    std::string typeName() const override { return "Tileset"; }

    int32_t framesAcross;
    int32_t framesDown;
    int32_t tileWidth;
    int32_t tileHeight;
    std::vector<std::shared_ptr<Tile>> tiles;
    bool readableImages;
    // The sheet as loaded; emptied right after conversion when images are
    // disposed and the tileset does not ask for readable ones.
    std::shared_ptr<platform::display::BitmapData> pixels;
    bool graphicsLoaded = false;
    // The padded sheet with one rectangle per tile.
    platform::display::TilesetPtr flTileset;
    // Tile id -> number of its rectangle in flTileset.
    std::map<int32_t, int32_t> sheetMap;

    // The tile of an id, or null.
    std::shared_ptr<Tile> tileAt(int32_t id) const {
        return id >= 0 && std::size_t(id) < tiles.size() ? tiles[std::size_t(id)] : nullptr;
    }
    // "assets/graphics/<scale>/tileset-<id>.png"
    std::string imagePath() const;

    void loadGraphics() override;
    void unloadGraphics() override;
    // Reloads the sheet (subID -1) or one tile, then tells reloadListeners.
    void reloadGraphics(int32_t subID) override;

    // Told after any tileset reloaded graphics: what tile layers show has
    // changed. The running engine listens, and has every tile layer redraw.
    static inline base::ListenerList<> reloadListeners;

    // Builds flTileset and sheetMap from pixels.
    void setupFLTileset();
    // The padded sheet: every tile image in a cell with a one-pixel border
    // that repeats its edge pixels, so that scaled drawing never samples a
    // neighbouring tile.
    std::shared_ptr<platform::display::BitmapData> convertPixels(const platform::display::BitmapData& image) const;
    // A tile's cell in the padded sheet, sizes in unscaled pixels; (0, 0) for
    // an id the tileset does not define.
    platform::geom::Rectangle getImageSourceForTile(int32_t tileID, int32_t width, int32_t height) const;
};

}  // namespace trelvox::models::scene
