/*
 * Passes loading and unloading on to the type's sprite, looked up by id each time; when none is
 * found, nothing happens.
 */
#include "trelvox/models/actor/ActorType.h"

#include "trelvox/models/ResourceRegistry.h"

namespace trelvox::models::actor {

void ActorType::loadGraphics() {
    if (auto sprite = ResourceRegistry::find(spriteID)) sprite->loadGraphics();
}

void ActorType::unloadGraphics() {
    if (auto sprite = ResourceRegistry::find(spriteID)) sprite->unloadGraphics();
}

}  // namespace trelvox::models::actor
