/*
 * Turns the stored value of an attribute into what a script can use, with the type text choosing
 * the conversion. Resources and scenes are looked up in the loaded data; regions, groups and
 * actors stay ids here, which Behavior::initAttributes resolves through the engine.
 */
#include "trelvox/behavior/Attribute.h"

#include "trelvox/behavior/ValueConvert.h"
#include "trelvox/data/Data.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/Font.h"
#include "trelvox/models/Sound.h"
#include "trelvox/models/actor/ActorType.h"

namespace trelvox::behavior {

namespace {

bool oneOf(const std::string& t, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (t == n) return true;
    return false;
}

// The resource of the stored id when it is of class R; null for no value, -1,
// an id no resource has, or a resource of another class.
template <class R>
base::Value resourceOf(const base::Value& stored) {
    if (stored.isNull()) return {};
    if (stored.isNumber() && stored.asNumber() == -1) return {};
    const int id = stored.asInt();
    // Catches a value that becomes -1 only through the conversion to int.
    if (id == -1) return {};
    auto r = std::dynamic_pointer_cast<R>(data::Data::get().resources.get(id));
    return r ? base::Value(base::ObjectRef(r)) : base::Value();
}

bool emptyOrBlank(const base::Value& v) { return v.isNull() || v.toString().empty(); }

}  // namespace

base::Value Attribute::getRealValue() {
    // Only a result that is not null is kept, so a lookup that found nothing is tried again on the
    // next call.
    if (!realValue.isNull()) return realValue;
    base::Value v;
    if (oneOf(type, {"int", "float", "number", "bool", "boolean", "color", "actorgroup", "control", "effect",
                     "animation", "game-attribute", "text", "joint", "region"})) {
        v = value;
    } else if (type == "sound") {
        v = resourceOf<models::Sound>(value);
    } else if (type == "actortype") {
        v = resourceOf<models::actor::ActorType>(value);
    } else if (type == "font") {
        v = resourceOf<models::Font>(value);
    } else if (type == "scene") {
        const auto& scenes = data::GameModel::get().scenes;
        auto it = scenes.find(value.asInt());
        if (it != scenes.end() && it->second) v = base::Value(base::ObjectRef(it->second));
    } else if (type == "list") {
        // The new list is kept in realValue, so later calls return that same list;
        // Behavior::initAttributes copies it before a script gets it.
        v = emptyOrBlank(value) ? base::Value::list() : value;
    } else if (type == "map") {
        v = emptyOrBlank(value) ? base::Value::map() : value;
    } else if (type == "actor") {
        // Yields just the number. Text without one leaves the result null.
        if (!value.isNull())
            if (auto id = leadingInteger(value.toString())) v = base::Value(*id);
    }
    realValue = v;
    return v;
}

}  // namespace trelvox::behavior
