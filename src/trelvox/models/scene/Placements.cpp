/*
 * Copies the fields of one actor placement and resolves its actor id through the resource registry
 * once, at construction, so that later users read the stored type pointer.
 */
#include "trelvox/models/scene/Placements.h"

#include "trelvox/base/ScriptText.h"
#include "trelvox/models/ResourceRegistry.h"
#include "trelvox/models/actor/ActorType.h"

namespace trelvox::models::scene {

ActorInstance::ActorInstance(int32_t elementID, int32_t x, int32_t y, double scaleX, double scaleY, int32_t layerID,
                             int32_t orderInLayer, int32_t angle, int32_t groupID, int32_t actorID,
                             models::BehaviorMapRef behaviorValues, bool isCustomized)
    : elementID(elementID),
      x(x),
      y(y),
      scaleX(scaleX),
      scaleY(scaleY),
      layerID(layerID),
      orderInLayer(orderInLayer),
      angle(angle),
      groupID(groupID),
      actorID(actorID),
      isCustomized(isCustomized),
      behaviorValues(std::move(behaviorValues)) {
    auto res = ResourceRegistry::find(actorID);
    actorType = std::dynamic_pointer_cast<actor::ActorType>(res);
    // The cast gives null for a missing resource as well as for one of another kind. Testing res
    // tells them apart, so only the second throws and an unknown id leaves actorType null.
    if (res && !actorType) throw base::ScriptText("Resource " + res->sID + " is not an actor type.");
}

}  // namespace trelvox::models::scene
