/*
 * Gives the story scripts small helpers that turn missing things into a quiet default: no actor,
 * scene, type, engine or layer means nothing happens or an empty result comes back. They share no
 * state of their own and reach the game through Script and GameModel.
 */
#include "game/scripts/StoryHelpers.h"

#include "trelvox/base/Trace.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/io/data/GameModel.h"
#include "trelvox/io/data/Scene.h"
#include "trelvox/models/scene/Layers.h"

namespace game::scripts::story {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::io::data::GameModel;

// An unset attribute counts as 0, so English is the default; 1 gives French and any other value,
// such as 2, gives NO_LANGUAGE.
Language language() {
    const Value v = Script::getGameAttribute("Langage");
    if (v.isNull() || Script::sameAs(v, Value(0))) return Language::ENGLISH;
    if (Script::sameAs(v, Value(1))) return Language::FRENCH;
    return Language::NO_LANGUAGE;
}

std::string textOf(const Value& v) { return v.isNull() ? std::string() : v.toString(); }

void later(trelvox::engine::Actor* actor, double ms, std::function<void(trelvox::engine::Actor&)> run) {
    if (!actor) return;
    // The task holds only a weak reference, so waiting does not keep the actor alive, and run is
    // skipped if the actor is gone by then.
    std::weak_ptr<trelvox::engine::Actor> weak = actor->self();
    Script::runLater(
        ms,
        [weak, run = std::move(run)](trelvox::engine::TimedTask&) {
            if (auto a = weak.lock()) run(*a);
        },
        actor);
}

void switchToScene(int sceneID, double outSeconds, double inSeconds) {
    // The order matters: get() is reached only once the model exists, and at() only once the key
    // is known. A key with an empty entry also means no switch.
    if (!GameModel::exists() || !GameModel::get().scenes.contains(sceneID) || !GameModel::get().scenes.at(sceneID)) {
        TRACE("Scene " + std::to_string(sceneID) + " is not in the game: no switch");
        return;
    }
    const int id = GameModel::get().scenes.at(sceneID)->getID();
    Script::switchScene(id, Script::createFadeOut(outSeconds, 0), Script::createFadeIn(inSeconds, 0));
}

std::vector<ActorPtr> liveActorsOfType(int typeID) {
    std::vector<ActorPtr> out;
    auto type = Script::getActorType(typeID);
    if (!type) return out;
    for (const ActorPtr& a : Script::getActorsOfType(type))
        if (isLive(a)) out.push_back(a);
    return out;
}

void fadeLayer(const std::string& name, double alpha, double seconds) {
    if (!Script::engine) return;
    if (auto layer = Script::engine->getLayerByName(name)) Script::fadeTileLayerTo(*layer, alpha, seconds);
}

}  // namespace game::scripts::story
