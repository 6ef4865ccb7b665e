/*
 * Holds the shared tools of the board scripts, built so that missing input gives a neutral answer:
 * -1, false, an empty vector or a null layer. Questions go through ask and askScene, lists are
 * read through actorsIn, and the layer helpers all look up their layer in layerNamed.
 */
#include "game/scripts/board/BoardKit.h"

#include <algorithm>

#include "trelvox/behavior/Script.h"
#include "trelvox/engine/Group.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/scene/Layers.h"

namespace game::scripts::board {

using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;

int typeIDOf(const trelvox::engine::Actor* actor) { return actor && actor->getType() ? actor->getType()->ID : -1; }

int randomIndex(std::size_t n) {
    // Without this, an empty list would ask for a number between 0 and -1. For n = 3 the draw runs
    // from 0 to 2.
    if (n == 0) return -1;
    return Script::randomInt(0, whole(double(n) - 1));
}

bool ask(const ActorPtr& actor, const std::string& behaviorName, const std::string& msg, const ValueList& args) {
    return flag(sayTo(actor, behaviorName, msg, args));
}

bool askScene(const std::string& behaviorName, const std::string& msg, const ValueList& args) {
    return flag(Script::sayToScene(behaviorName, msg, args));
}

std::vector<ActorPtr> actorsIn(const ListRef& list) {
    std::vector<ActorPtr> out;
    if (!list) return out;
    // Entries without an actor are dropped, so the positions may differ from those in the list.
    // Callers can change the list while looping over the result.
    for (const Value& v : *list)
        if (auto a = actorOf(v)) out.push_back(std::move(a));
    return out;
}

bool removeFirst(const ListRef& list, const Value& v) {
    if (!list) return false;
    auto it = std::find_if(list->begin(), list->end(), [&](const Value& e) { return e.equals(v); });
    if (it == list->end()) return false;
    // Only one entry goes, so equal ones further on remain.
    list->erase(it);
    return true;
}

bool listContains(const ListRef& list, const Value& v) {
    return list && std::any_of(list->begin(), list->end(), [&](const Value& e) { return e.equals(v); });
}

std::shared_ptr<trelvox::models::scene::RegularLayer> layerNamed(const std::string& name) {
    return Script::engine ? Script::engine->getLayerByName(name) : nullptr;
}

void moveToLayerNamed(trelvox::engine::Actor& actor, const std::string& name) {
    if (auto layer = layerNamed(name)) actor.moveToLayer(layer);
}

ActorPtr createOnLayer(int typeID, double x, double y, const std::string& layerName) {
    auto type = Script::getActorType(typeID);
    // Without a layer the actor is still created, at the front.
    if (auto layer = layerNamed(layerName)) return Script::createRecycledActorOnLayer(type, x, y, *layer);
    return Script::createRecycledActor(type, x, y, Script::FRONT);
}

}  // namespace game::scripts::board
