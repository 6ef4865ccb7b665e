#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "trelvox/base/Value.h"
#include "trelvox/records/QelRecords.h"
#include "trelvox/models/Resource.h"
#include "trelvox/models/physics/BodyOwner.h"
#include "trelvox/models/scene/AutotileFormat.h"

namespace trelvox::data {

class Scene;

// The game-wide model built once from game.qel: groups and which of them
// collide, tile collision shapes, atlases, autotile formats, default game
// attributes, and the headers of all scenes.
class GameModel {
public:
    static constexpr int32_t INHERIT_ID = models::physics::INHERIT_ID;
    static constexpr int32_t REGION_ID = models::physics::REGION_ID;
    static constexpr int32_t PLAYER_ID = models::physics::PLAYER_ID;
    static constexpr int32_t TERRAIN_ID = models::physics::TERRAIN_ID;
    static constexpr int32_t DOODAD_ID = models::physics::DOODAD_ID;
    static constexpr int32_t ACTOR_ID = models::physics::ACTOR_ID;

    // Row a, entry b: groups a and b collide. Rebuilt by each construction.
    static inline std::vector<std::vector<bool>> collisionMap;

    // The model; the first call builds it from the registry's game file. A
    // failed build leaves no model, so the next call tries again.
    static GameModel& get();
    static bool exists() { return instance_ != nullptr; }
    static void resetStatics();
    // True when the model exists and holds an active atlas of that id.
    static bool isAtlasActive(int32_t atlasID);

    std::vector<models::GroupDef> groups;
    std::map<int32_t, std::vector<int32_t>> groupsCollidesWith;
    std::vector<models::CollisionGroupDef> collisionGroups;
    base::MapRef gameAttributes;
    std::map<int32_t, std::shared_ptr<b2PolygonShape>> shapes;
    std::map<int32_t, std::shared_ptr<models::Atlas>> atlases;
    std::map<int32_t, std::shared_ptr<Scene>> scenes;
    std::map<int32_t, std::shared_ptr<models::scene::AutotileFormat>> autotileFormats;

    // Fills `scenes` from scenes.qel, then drops the registry's reader of it.
    void loadScenes();

    static std::map<int32_t, std::shared_ptr<b2PolygonShape>> readShapes(::trelvox::records::game::QelGame& game);
    static std::map<int32_t, std::shared_ptr<models::Atlas>> readAtlases(::trelvox::records::game::QelGame& game);
    static std::map<int32_t, std::shared_ptr<models::scene::AutotileFormat>> readAutotileFormats(
        ::trelvox::records::game::QelGame& game);
    static std::vector<models::GroupDef> readGroups(::trelvox::records::game::QelGame& game);
    static std::vector<models::CollisionGroupDef> readCollisionGroups(::trelvox::records::game::QelGame& game);
    static base::MapRef readGameAttributes(::trelvox::records::game::QelGame& game);

    // Builds a model from a game record (the registry's root of game.qel).
    explicit GameModel(::trelvox::records::game::QelGame& game);

private:
    static inline std::unique_ptr<GameModel> instance_;
};

}  // namespace trelvox::data
