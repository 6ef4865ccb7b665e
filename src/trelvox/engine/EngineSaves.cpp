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

// A default as a trace shows it: lists and maps by their size.
std::string brief(const Value& v) {
    if (v.isNull()) return "null";
    if (v.isList()) return "(a list of " + std::to_string(v.listRef()->size()) + ")";
    if (v.isMap()) return "(a map of " + std::to_string(v.mapRef()->size()) + ")";
    return v.toString();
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
    // A value of another kind than the game's takes the game's default: the
    // rest of the save still holds. The slot is rewritten whole by the next save.
    for (const auto& [name, saved] : *so->data) {
        const Value* wanted = expected->find(name);
        if (wanted && !sameKind(*wanted, saved)) {
            Value fallback = utils::Utils::clone(*wanted);
            TRACE_ERROR("Error: Save " + fileName + " does not match the game: " + name + " is " + saved.kindName() +
                        ", expected " + wanted->kindName() + "; it takes its default " + brief(fallback));
            gameAttributes->set(name, std::move(fallback));
            continue;
        }
        gameAttributes->set(name, utils::Utils::loadFromSharedObject(*so, name));
    }
    if (onComplete) onComplete(true);
}

}  // namespace trelvox::engine
