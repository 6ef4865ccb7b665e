// What the Engine adds for the simple physics mode: the tile grids' terrain
// actors and the group tables the masks read.
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/EnginePhysics.h"
#include "trelvox/engine/Group.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/models/collision/Masks.h"

namespace trelvox::engine {

void Engine::mountGridActor(const std::shared_ptr<models::collision::Grid>& grid) {
    ActorSpec spec;
    spec.ID = EnginePhysics::TERRAIN_ACTOR_ID;
    spec.groupID = models::physics::TERRAIN_ID;
    spec.width = grid->_width;
    spec.height = grid->_height;
    spec.shape = std::shared_ptr<models::collision::Mask>(grid);
    spec.physicsMode = PhysicsMode::SIMPLE_PHYSICS;
    // On no layer: the terrain group holds it.
    auto actor = Actor::make(this, std::move(spec));
    // The box's corner, and so the grid's, on the scene's origin.
    actor->resetReal(std::floor(actor->cacheWidth / 2), std::floor(actor->cacheHeight / 2));
    if (auto group = getGroup(models::physics::TERRAIN_ID)) group->addChild(actor);
}

void Engine::useGameCollisionRules() {
    models::collision::CollisionRules::collisionMap = &data::GameModel::collisionMap;
    models::collision::CollisionRules::groupsCollidesWith = &data::GameModel::get().groupsCollidesWith;
}

}  // namespace trelvox::engine
