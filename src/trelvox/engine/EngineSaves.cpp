// The game's saved progress: the game attributes, whole, in one slot.
#include <string>

#include "trelvox/base/Trace.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/utils/SharedObject.h"
#include "trelvox/utils/Utils.h"

namespace trelvox::engine {

namespace {

using base::Value;

// Whole and fractional numbers stand for each other; the empty value fits any kind.
bool sameKind(const Value& expected, const Value& saved) {
    using K = Value::Kind;
    const K e = expected.kind(), s = saved.kind();
    if (e == K::Null || s == K::Null || e == s) return true;
    return (e == K::Int || e == K::Float) && (s == K::Int || s == K::Float);
}

}  // namespace

void Engine::saveGame(const std::string& fileName, const std::function<void(bool)>& onComplete) {
    utils::SharedObject* so = utils::Utils::openSharedObject(fileName);
    if (!so || !gameAttributes) {
        if (onComplete) onComplete(false);
        return;
    }
    for (const auto& [name, value] : *gameAttributes) utils::Utils::saveToSharedObject(*so, name, value);
    utils::Utils::flushSharedObject(*so, onComplete);
}

void Engine::loadGame(const std::string& fileName, const std::function<void(bool)>& onComplete) {
    utils::SharedObject* so = utils::Utils::openSharedObject(fileName);
    if (!so || !gameAttributes) {
        if (onComplete) onComplete(false);
        return;
    }
    // The kinds the game expects: its attributes as the data defines them,
    // or as they stand when there is no data.
    base::MapRef expected = gameAttributes;
    if (services_.readsData && data::GameModel::exists() && data::GameModel::get().gameAttributes)
        expected = data::GameModel::get().gameAttributes;
    for (const auto& [name, saved] : *so->data) {
        const Value* wanted = expected->find(name);
        if (!wanted || sameKind(*wanted, saved)) continue;
        std::string why;
        const auto aside = utils::Utils::sharedObjectStore()->files().keepAside(fileName, &why);
        TRACE_ERROR("Error: Save " + fileName + " does not match the game: " + name + " is " + saved.kindName() +
                    ", expected " + wanted->kindName() + "; " + (aside.empty() ? why : "kept as " + aside.string()) +
                    ", the game starts from its defaults");
        // Nothing of it is applied; the next save starts the slot afresh.
        utils::Utils::breakCycles(Value(so->data));
        so->data = std::make_shared<base::ValueMap>();
        if (onComplete) onComplete(false);
        return;
    }
    for (const auto& [name, saved] : *so->data)
        gameAttributes->set(name, utils::Utils::loadFromSharedObject(*so, name));
    if (onComplete) onComplete(true);
}

}  // namespace trelvox::engine
