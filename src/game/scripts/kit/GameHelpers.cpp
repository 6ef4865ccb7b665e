#include "game/scripts/kit/GameHelpers.h"

#include <cmath>
#include <string>

#include "trelvox/base/Trace.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/Group.h"
#include "trelvox/io/data/GameModel.h"
#include "trelvox/io/data/Scene.h"
#include "trelvox/models/actor/ActorType.h"

namespace game::scripts {

using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;

// ---- messages ----

Value sayTo(trelvox::engine::Actor* actor, const std::string& behaviorName, const std::string& msg,
            const ValueList& args) {
    return actor ? actor->say(behaviorName, msg, args) : Value();
}

Value sayTo(const ActorPtr& actor, const std::string& behaviorName, const std::string& msg, const ValueList& args) {
    return sayTo(actor.get(), behaviorName, msg, args);
}

Value shoutTo(trelvox::engine::Actor* actor, const std::string& msg, const ValueList& args) {
    return actor ? actor->shout(msg, args) : Value();
}

Value shoutTo(const ActorPtr& actor, const std::string& msg, const ValueList& args) {
    return shoutTo(actor.get(), msg, args);
}

// ---- conversions ----

double number(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool:
        case Value::Kind::Int:
        case Value::Kind::Float:
            return v.asNumber();
        case Value::Kind::Text: {
            double d = v.asNumber();
            // A text that is no number is no value.
            return std::isnan(d) ? 0 : d;
        }
        default:
            return 0;
    }
}

int whole(double d) { return trelvox::base::truncateToInt(d); }

int whole(const Value& v) { return whole(number(v)); }

bool flag(const Value& v) { return trelvox::behavior::Convert<bool>::from(v); }

ActorPtr actorOf(const Value& v) { return v.as<trelvox::engine::Actor>(); }

ActorTypePtr actorTypeOf(const Value& v) { return v.as<trelvox::models::actor::ActorType>(); }

bool isLive(const trelvox::engine::Actor* a) { return a && a->isAlive(); }

// ---- saved progress ----

void saveProgress(const std::function<void(bool)>& onComplete) {
    // A new list, not the old one emptied: a help panel may hold the old one
    // as its own list of panels.
    Script::setGameAttribute("TempList", Value(std::make_shared<ValueList>()));
    Script::saveGame(SAVE_SLOT, onComplete);
}

std::vector<ActorPtr> liveActorsOfType(int typeID) {
    std::vector<ActorPtr> out;
    // The engine traces a null type; a game without the type has none of it.
    auto type = Script::getActorType(typeID);
    if (!type) return out;
    for (const ActorPtr& a : Script::getActorsOfType(type))
        if (isLive(a)) out.push_back(a);
    return out;
}

std::vector<ActorPtr> liveActorsOfGroup(int groupID) {
    std::vector<ActorPtr> out;
    auto group = Script::getActorGroup(groupID);
    if (!group) return out;
    for (const auto& owner : group->list) {
        auto a = std::dynamic_pointer_cast<trelvox::engine::Actor>(owner);
        if (isLive(a)) out.push_back(std::move(a));
    }
    return out;
}

bool switchToScene(int sceneID, double outSeconds, double inSeconds) {
    using trelvox::io::data::GameModel;
    if (!GameModel::exists() || !GameModel::get().scenes.contains(sceneID) || !GameModel::get().scenes.at(sceneID)) {
        TRACE("Scene " + std::to_string(sceneID) + " is not in the game: no switch");
        return false;
    }
    const int id = GameModel::get().scenes.at(sceneID)->getID();
    Script::switchScene(id, Script::createFadeOut(outSeconds, 0), Script::createFadeIn(inSeconds, 0));
    return true;
}

namespace {

// The game data's value of an attribute; null without data.
Value dataDefault(const std::string& name) {
    using trelvox::io::data::GameModel;
    if (!GameModel::exists() || !GameModel::get().gameAttributes) return {};
    return GameModel::get().gameAttributes->get(name);
}

bool isWholeIn(const Value& v, double low, double high) {
    if (!v.isNumber()) return false;
    double d = v.asNumber();
    return std::isfinite(d) && d == std::trunc(d) && d >= low && d <= high;
}

bool isScore(const Value& v) { return v.isNumber() && std::isfinite(v.asNumber()) && v.asNumber() >= 0; }

void outOfRange(const std::string& what, const Value& was, const Value& now) {
    TRACE("Saved " + what + " " + (was.isNull() ? std::string("null") : was.toString()) + " is out of range, set to " +
          now.toString());
}

// A number attribute: kept when the rule holds, else its default.
void checkNumber(const std::string& name, bool (*ok)(const Value&), Value fallback) {
    Value v = Script::getGameAttribute(name);
    if (ok(v)) return;
    Value d = dataDefault(name);
    Value now = ok(d) ? d : fallback;
    outOfRange(name, v, now);
    Script::setGameAttribute(name, now);
}

// A list of one entry per level, fixed in place so that whoever holds it
// sees the fix.
void checkLevels(const std::string& name, bool (*ok)(const Value&)) {
    Value v = Script::getGameAttribute(name);
    Value d = dataDefault(name);
    auto entryDefault = [&](std::size_t i) {
        if (d.isList() && i < d.listRef()->size() && ok((*d.listRef())[i])) return (*d.listRef())[i];
        return Value(0);
    };
    if (!v.isList()) {
        auto fresh = std::make_shared<ValueList>();
        for (std::size_t i = 0; i < LEVELS; ++i) fresh->push_back(entryDefault(i));
        outOfRange(name, v, Value("a list of " + std::to_string(LEVELS) + " defaults"));
        Script::setGameAttribute(name, Value(fresh));
        return;
    }
    ValueList& list = *v.listRef();
    if (list.size() != LEVELS) {
        TRACE("Saved " + name + " has " + std::to_string(list.size()) + " entries, " +
              (list.size() < LEVELS ? "padded" : "cut") + " to " + std::to_string(LEVELS));
        if (list.size() > LEVELS) list.resize(LEVELS);
        while (list.size() < LEVELS) list.push_back(entryDefault(list.size()));
    }
    for (std::size_t i = 0; i < LEVELS; ++i) {
        if (ok(list[i])) continue;
        Value now = entryDefault(i);
        outOfRange(name + "[" + std::to_string(i) + "]", list[i], now);
        list[i] = now;
    }
}

}  // namespace

void checkLoadedProgress() {
    checkNumber(
        "LevelNumber", [](const Value& v) { return isWholeIn(v, 0, LEVELS); }, Value(0));
    checkNumber(
        "Langage", [](const Value& v) { return isWholeIn(v, 0, 1); }, Value(0));
    checkLevels("MedalsPerLevel", [](const Value& v) { return isWholeIn(v, 0, 3); });
    checkLevels("ScorePerLevel", isScore);
}

}  // namespace game::scripts
