#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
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

    bool isSolid() const { return collisionID >= 0; }
    bool isAnimated() const { return durations && durations->size() > 1; }
    // "assets/graphics/<scale>/tileset-<tileset id>-<tile id>.png"
    std::string imagePath() const;

    void loadGraphics();
    void unloadGraphics();
};

// A tileset resource: the sheet image of its still tiles and its tile kinds,
// indexed by tile id (ids the data does not define hold null).
class Tileset : public Resource {
public:
    Tileset(int32_t ID, int32_t atlasID, std::string name, int32_t framesAcross, int32_t framesDown,
            int32_t tileWidth, int32_t tileHeight, bool readableImages, std::vector<std::shared_ptr<Tile>> tiles)
        : Resource(ID, std::move(name), atlasID), framesAcross(framesAcross), framesDown(framesDown),
          tileWidth(tileWidth), tileHeight(tileHeight), tiles(std::move(tiles)), readableImages(readableImages) {}

    std::string typeName() const override { return "Tileset"; }

    int32_t framesAcross;
    int32_t framesDown;
    int32_t tileWidth;
    int32_t tileHeight;
    std::vector<std::shared_ptr<Tile>> tiles;
    bool readableImages;
    std::shared_ptr<platform::display::BitmapData> pixels;
    bool graphicsLoaded = false;

    // The tile of an id, or null.
    std::shared_ptr<Tile> tileAt(int32_t id) const {
        return id >= 0 && std::size_t(id) < tiles.size() ? tiles[std::size_t(id)] : nullptr;
    }
    // "assets/graphics/<scale>/tileset-<id>.png"
    std::string imagePath() const;

    void loadGraphics() override;
    void unloadGraphics() override;
    void reloadGraphics(int32_t subID) override;
};

}  // namespace trelvox::models::scene
