#include "game/scripts/kit/GameHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "trelvox/base/Trace.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Group.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/utils/Utils.h"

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
    using trelvox::data::GameModel;
    if (!GameModel::exists() || !GameModel::get().scenes.contains(sceneID) || !GameModel::get().scenes.at(sceneID)) {
        TRACE("Scene " + std::to_string(sceneID) + " is not in the game: no switch");
        return false;
    }
    const int id = GameModel::get().scenes.at(sceneID)->getID();
    Script::switchScene(id, Script::createFadeOut(outSeconds, 0), Script::createFadeIn(inSeconds, 0));
    return true;
}

Value gameDataValue(const std::string& name) {
    using trelvox::data::GameModel;
    if (!GameModel::exists() || !GameModel::get().gameAttributes) return {};
    return GameModel::get().gameAttributes->get(name);
}

namespace {

// The values one saved number may take.
struct Range {
    double low, high;
    bool whole;
};
constexpr double kNoEnd = std::numeric_limits<double>::infinity();
constexpr Range kLevelNumber{0, LEVELS, true}, kLanguage{0, 1, true}, kMedal{0, 3, true}, kScore{0, kNoEnd, false};

// A whole number as such, so that a fixed value saves as the data's do.
Value numberValue(double d) {
    if (d == std::trunc(d) && std::abs(d) <= std::numeric_limits<int>::max()) return Value(int(d));
    return Value(d);
}

// A finite number brought into the range: truncated toward zero where it
// must be whole, then held at the ends. None for anything else.
std::optional<double> intoRange(const Value& v, const Range& r) {
    if (!v.isNumber() || !std::isfinite(v.asNumber())) return std::nullopt;
    const double d = r.whole ? std::trunc(v.asNumber()) : v.asNumber();
    return std::clamp(d, r.low, r.high);
}

bool inRange(const Value& v, const Range& r) {
    auto d = intoRange(v, r);
    return d && *d == v.asNumber();
}

void changed(const std::string& what, const Value& was, const Value& now) {
    TRACE("Saved " + what + " " + (was.isNull() ? std::string("null") : was.toString()) + " is out of range, set to " +
          now.toString());
}

// A saved value kept in range: brought into it where it is a number, else
// the fallback, with a trace. Whether it changed.
bool check(const std::string& what, Value& v, const Range& r, const Value& fallback) {
    if (inRange(v, r)) return false;
    auto d = intoRange(v, r);
    Value now = d ? numberValue(*d) : fallback;
    changed(what, v, now);
    v = std::move(now);
    return true;
}

void checkNumber(const std::string& name, const Range& r) {
    Value d = gameDataValue(name);
    Value v = Script::getGameAttribute(name);
    if (check(name, v, r, inRange(d, r) ? d : Value(0))) Script::setGameAttribute(name, v);
}

// A list of one entry per level, fixed in place so that whoever holds it
// sees the fix.
void checkLevels(const std::string& name, const Range& r) {
    Value v = Script::getGameAttribute(name);
    Value d = gameDataValue(name);
    auto entryDefault = [&](std::size_t i) {
        if (d.isList() && i < d.listRef()->size() && inRange((*d.listRef())[i], r)) return (*d.listRef())[i];
        return Value(0);
    };
    if (!v.isList()) {
        auto fresh = std::make_shared<ValueList>();
        for (std::size_t i = 0; i < LEVELS; ++i) fresh->push_back(entryDefault(i));
        changed(name, v, Value("a list of " + std::to_string(LEVELS) + " defaults"));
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
    for (std::size_t i = 0; i < LEVELS; ++i) check(name + "[" + std::to_string(i) + "]", list[i], r, entryDefault(i));
}

}  // namespace

void checkLoadedProgress() {
    // A save may hold a list inside itself; the game's values never do, and
    // one replaced later would never be freed.
    if (Script::engine && Script::engine->gameAttributes)
        trelvox::utils::Utils::breakCycles(Value(Script::engine->gameAttributes));
    for (const char* name : {GAME_PAGE_ATTRIBUTE, DEVLOG_ATTRIBUTE, SOCIAL_PAGE_ATTRIBUTE}) {
        Value d = gameDataValue(name);
        if (Script::getGameAttribute(name).equals(d)) continue;
        TRACE(std::string("Saved ") + name + " ignored: the game's own holds");
        Script::setGameAttribute(name, d);
    }
    checkNumber("LevelNumber", kLevelNumber);
    checkNumber("Langage", kLanguage);
    checkLevels("MedalsPerLevel", kMedal);
    checkLevels("ScorePerLevel", kScore);
}

}  // namespace game::scripts
