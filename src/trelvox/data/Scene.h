#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "trelvox/base/Value.h"
#include "trelvox/models/BehaviorDefs.h"
#include "trelvox/models/background/Backgrounds.h"
#include "trelvox/models/physics/PhysicsDefs.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/layers/BackgroundLayer.h"
#include "trelvox/models/scene/Placements.h"
#include "trelvox/models/scene/TileLayer.h"

namespace trelvox::data {

// One scene of the game. The game model keeps its header (id and name) for
// the whole run; `load` reads the scene's record file and tile file into
// plain definitions that the Engine builds the running scene from, and
// `unload` drops them. A load that fails changes nothing.
class Scene : public base::Object {
public:
    Scene(int32_t ID, std::string name) : ID(ID), name(std::move(name)) {}

    std::string typeName() const override { return "Scene"; }

    int32_t ID;
    std::string name;
    int32_t sceneWidth = 0;
    int32_t sceneHeight = 0;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    double gravityX = 0;
    double gravityY = 0;
    std::shared_ptr<models::background::Background> colorBackground;
    std::map<int32_t, std::shared_ptr<models::scene::RegularLayer>> layers;
    std::map<int32_t, std::shared_ptr<models::scene::ActorInstance>> actors;
    models::BehaviorMapRef behaviorValues;
    std::vector<int32_t> atlases;
    bool retainsAtlases = false;
    std::vector<std::shared_ptr<models::scene::Wireframe>> wireframes;
    std::map<int32_t, std::shared_ptr<models::physics::JointDef>> joints;
    std::map<int32_t, std::shared_ptr<models::scene::RegionDef>> regions;
    std::map<int32_t, std::shared_ptr<models::scene::TerrainDef>> terrainRegions;
    std::vector<std::shared_ptr<models::scene::Tile>> animatedTiles;

    // "assets/data/scene-<id>.qel" and "assets/data/scene-<id>.scn".
    std::string recordPath() const;
    std::string tilePath() const;

    // Errors of the data are ScriptTexts naming the scene (and the layer for
    // the tile file); after one, the scene is as it was before the call.
    void load();
    void unload();
    bool isLoaded() const { return loaded_; }
    int32_t getID() const { return ID; }

private:
    bool loaded_ = false;
};

}  // namespace trelvox::data
