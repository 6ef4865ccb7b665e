#include "trelvox/models/actor/ActorType.h"

#include "trelvox/io/data/Data.h"

namespace trelvox::models::actor {

void ActorType::loadGraphics() {
    if (auto sprite = io::data::Data::get().resources.get(spriteID)) sprite->loadGraphics();
}

void ActorType::unloadGraphics() {
    if (auto sprite = io::data::Data::get().resources.get(spriteID)) sprite->unloadGraphics();
}

}  // namespace trelvox::models::actor
