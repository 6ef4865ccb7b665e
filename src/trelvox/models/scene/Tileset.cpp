#include "trelvox/models/scene/Tileset.h"

#include "trelvox/models/GameAssets.h"
#include "trelvox/models/GameModel.h"

namespace trelvox::models::scene {

Tile::Tile(int32_t tileID, int32_t collisionID, std::string metadata, int32_t frameIndex,
           std::shared_ptr<const std::vector<int32_t>> durations, std::shared_ptr<AutotileFormat> autotileFormat,
           std::shared_ptr<std::map<int32_t, int32_t>> autotileMergeSet, Tileset* parent)
    : tileID(tileID), collisionID(collisionID), metadata(std::move(metadata)), frameIndex(frameIndex),
      parent(parent), durations(durations ? std::move(durations) : std::make_shared<const std::vector<int32_t>>()) {
    if (autotileFormat) {
        this->autotileFormat = std::move(autotileFormat);
        this->autotileMergeSet = std::move(autotileMergeSet);
        for (int32_t i = 0; i < this->autotileFormat->autotileArrayLength; ++i)
            autotiles.push_back(std::make_shared<Tile>(tileID, collisionID, this->metadata, frameIndex,
                                                       this->durations, nullptr, nullptr, parent));
    }
    if (parent && GameModel::isAtlasActive(parent->atlasID)) loadGraphics();
    updateSource = false;
    currFrame = 0;
    currTime = 0;
}

std::string Tile::imagePath() const {
    return GameAssets::graphicsFolder() + "tileset-" + std::to_string(parent ? parent->ID : -1) + "-" +
           std::to_string(tileID) + ".png";
}

void Tile::loadGraphics() {
    if (!isAnimated() && !autotileFormat) return;
    auto image = GameAssets::image(imagePath());
    if (!image) return;
    // Autotile variant strips are cut by the tile layer's variant builder
    // from the base tile's image.
    pixels = image;
    if (!autotileFormat) currFrame = int32_t(durations->size()) - 1;
}

void Tile::unloadGraphics() {
    pixels = nullptr;
    for (auto& v : autotiles) v->pixels = nullptr;
}

std::string Tileset::imagePath() const { return GameAssets::graphicsFolder() + "tileset-" + std::to_string(ID) + ".png"; }

void Tileset::loadGraphics() {
    if (graphicsLoaded) return;
    pixels = GameAssets::image(imagePath());
    for (auto& t : tiles)
        if (t) t->loadGraphics();
    graphicsLoaded = true;
}

void Tileset::unloadGraphics() {
    if (!graphicsLoaded) return;
    if (pixels) pixels->dispose();
    pixels = nullptr;
    for (auto& t : tiles)
        if (t) t->unloadGraphics();
    graphicsLoaded = false;
}

void Tileset::reloadGraphics(int32_t subID) {
    if (subID == -1) {
        unloadGraphics();
        loadGraphics();
        for (auto& t : tiles)
            if (t) t->updateSource = true;
    } else if (auto t = tileAt(subID)) {
        t->unloadGraphics();
        t->loadGraphics();
    }
}

}  // namespace trelvox::models::scene
