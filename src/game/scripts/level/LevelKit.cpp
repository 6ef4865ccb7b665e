/*
 * Gives the level behaviours shared shortcuts for speaking to the level manager, finding layers,
 * creating pooled actors and turning values into text. The functions keep no state of their own
 * and look up the engine, types and layers on each call. A missing engine, type or layer yields an
 * empty result instead of an actor or layer, so callers must be ready for null.
 */
#include "game/scripts/level/LevelKit.h"

#include <cmath>
#include <cstdio>

#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Group.h"
#include "trelvox/models/scene/Layers.h"

namespace game::scripts::flow {

using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;

const char* virusLook(double infectionType) {
    static const char* const kLooks[] = {"Worrying", "Resistant", "Widespread", "Serious", "Insidious"};
    // The comparison is exact, so 2 gives "Widespread" while 2.5 and -1 fall through to the first
    // look. The names are static, so the returned pointer stays valid.
    for (int i = 0; i < 5; ++i)
        if (infectionType == i) return kLooks[i];
    return kLooks[0];
}

int language() {
    const Value v = Script::getGameAttribute("Langage");
    // A missing setting counts as 0. Callers treat -1 as a language without texts and leave them
    // empty or unset.
    if (v.isNull() || Script::sameAs(v, Value(0))) return 0;
    if (Script::sameAs(v, Value(1))) return 1;
    return -1;
}

std::string numberText(double d) {
    // Below 1e15 a whole double prints exactly and fits the buffer: 12.0 becomes "12". Negative
    // zero would print as "-0" and is turned into "0". Fractions, larger values, infinities and
    // NaN take the second format, where 0.1 + 0.2 reads "0.3".
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", d);
        return std::string(buf) == "-0" ? "0" : buf;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

std::shared_ptr<trelvox::models::scene::RegularLayer> layerNamed(const std::string& name) {
    return Script::engine ? Script::engine->getLayerByName(name) : nullptr;
}

void moveToLayerNamed(trelvox::engine::Actor& actor, const std::string& name) {
    if (auto layer = layerNamed(name)) actor.moveToLayer(layer);
}

ActorPtr createOnLayer(int typeID, double x, double y, const std::string& layerName) {
    auto type = Script::getActorType(typeID);
    auto layer = layerNamed(layerName);
    // Both lookups are checked before the pool is asked, so no actor is taken when it could not be
    // placed.
    if (!type || !layer) return nullptr;
    return Script::createRecycledActorOnLayer(type, x, y, *layer);
}

ActorPtr createInFront(int typeID, double x, double y) {
    auto type = Script::getActorType(typeID);
    if (!type) return nullptr;
    return Script::createRecycledActor(type, x, y, Script::FRONT);
}

Value askManager(const std::string& msg, const ValueList& args) { return Script::sayToScene(LEVEL_MANAGER, msg, args); }

ActorPtr managerSyringe() { return actorOf(askManager("_customBlock_GetSyringe")); }

}  // namespace game::scripts::flow
