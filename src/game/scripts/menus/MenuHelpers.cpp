/*
 * Reads game attributes in the forms the menus need and gives access to the lists kept per level.
 * What levelList returns is the list the attribute holds, so a setEntry on it needs no store
 * afterwards.
 */
#include "game/scripts/menus/MenuHelpers.h"

#include "trelvox/base/Trace.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/Group.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts::menus {

using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using trelvox::data::GameModel;

double attributeNumber(const std::string& name) { return number(Script::getGameAttribute(name)); }

bool attributeFlag(const std::string& name) { return flag(Script::getGameAttribute(name)); }

// The text "1" does not equal 1 and null does not equal 0, so callers that accept null test for it
// themselves.
bool isNumber(const Value& v, double n) { return v.isNumber() && v.asNumber() == n; }

trelvox::base::ListRef levelList(const std::string& name) {
    Value v = Script::getGameAttribute(name);
    if (v.isList()) return v.listRef();
    TRACE(name + " holds no list: a new one of " + std::to_string(LEVELS) + " zeros");
    auto fresh = std::make_shared<ValueList>(std::size_t(LEVELS), Value(0));
    // Stored before it is returned, so the caller's writes reach the attribute.
    Script::setGameAttribute(name, Value(fresh));
    return fresh;
}

void setEntry(ValueList& list, std::size_t index, const Value& v) {
    // Writing index 5 of a list of 3 makes it 6 long; entries 3 and 4 get default values, not
    // zeros.
    if (list.size() <= index) list.resize(index + 1);
    list[index] = v;
}

void fadeLayer(const std::string& name, double alpha, double seconds) {
    if (!Script::engine) return;
    if (auto layer = Script::engine->getLayerByName(name))
        Script::fadeTileLayerTo(*layer, alpha, seconds, &trelvox::utils::motion::Easing::linear);
}

}  // namespace game::scripts::menus
