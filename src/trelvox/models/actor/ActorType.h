#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trelvox/models/BehaviorDefs.h"
#include "trelvox/models/Resource.h"
#include "trelvox/models/physics/PhysicsDefs.h"

namespace trelvox::models::actor {

// The physics mode stored in an actor type.
struct PhysicsMode {
    static constexpr int32_t NORMAL_PHYSICS = 0;
    static constexpr int32_t SIMPLE_PHYSICS = 1;
    static constexpr int32_t MINIMAL_PHYSICS = 2;
};

// The actor type resource: what every actor of the type starts from. Its
// graphics are those of its sprite.
class ActorType : public Resource {
public:
    ActorType(int32_t ID, int32_t atlasID, std::string name, int32_t groupID, int32_t spriteID,
              models::BehaviorMapRef behaviorValues, physics::B2BodyDef bodyDef, int32_t physicsMode, bool autoScale,
              bool pausable, bool ignoreGravity)
        : Resource(ID, std::move(name), atlasID),
          groupID(groupID),
          spriteID(spriteID),
          behaviorValues(std::move(behaviorValues)),
          bodyDef(std::move(bodyDef)),
          physicsMode(physicsMode),
          autoScale(autoScale),
          pausable(pausable),
          ignoreGravity(ignoreGravity) {}

    std::string typeName() const override { return "ActorType"; }

    int32_t groupID;
    int32_t spriteID;
    models::BehaviorMapRef behaviorValues;
    physics::B2BodyDef bodyDef;
    int32_t physicsMode;
    bool autoScale;
    bool pausable;
    bool ignoreGravity;

    void loadGraphics() override;
    void unloadGraphics() override;
};

}  // namespace trelvox::models::actor
