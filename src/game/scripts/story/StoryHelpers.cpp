/*
 * Free helpers that story scripts call to read the language, turn values into text and run timers,
 * fades and scene switches through the static Script interface. Nothing is kept between calls: a
 * delayed action carries its own arguments in its task. A missing actor, engine or layer makes the
 * timer and fade helpers do nothing.
 */
#include "game/scripts/story/StoryHelpers.h"

#include "trelvox/base/Trace.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/scene/Layers.h"

namespace game::scripts::story {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::data::GameModel;

Language language() {
    const Value v = Script::getGameAttribute("Langage");
    if (v.isNull() || Script::sameAs(v, Value(0))) return Language::ENGLISH;
    if (Script::sameAs(v, Value(1))) return Language::FRENCH;
    return Language::NO_LANGUAGE;
}

std::string textOf(const Value& v) { return v.isNull() ? std::string() : v.toString(); }

void later(trelvox::engine::Actor* actor, double ms, std::function<void(trelvox::engine::Actor&)> run) {
    if (!actor) return;
    // The pending task holds only a weak pointer, so it does not keep the actor alive; if the lock
    // fails when the time comes, run is skipped.
    std::weak_ptr<trelvox::engine::Actor> weak = actor->self();
    Script::runLater(
        ms,
        [weak, run = std::move(run)](trelvox::engine::TimedTask&) {
            if (auto a = weak.lock()) run(*a);
        },
        actor);
}

void fadeLayer(const std::string& name, double alpha, double seconds) {
    if (!Script::engine) return;
    if (auto layer = Script::engine->getLayerByName(name)) Script::fadeTileLayerTo(*layer, alpha, seconds);
}

void switchWhenSettled(int sceneID, double outSeconds, double inSeconds) {
    // Asked again this often; a task of one step made by a task would run in
    // the same step, again and again.
    constexpr double kRetryMs = 100;
    // This test comes first because a scene already leaving also ends a chain of retries: the
    // scene asked for here is then given up. Past it, a running transition is the fade in, and the
    // call repeats itself with the same arguments. With 250 ms of fade left, it asks again at
    // about 100, 200 and 300 ms and switches at the third.
    if (Script::engine && Script::engine->isTransitioningOut()) return;
    if (Script::isTransitioning()) {
        Script::runLater(kRetryMs, [sceneID, outSeconds, inSeconds](trelvox::engine::TimedTask&) {
            switchWhenSettled(sceneID, outSeconds, inSeconds);
        });
        return;
    }
    Script::switchScene(sceneID, Script::createFadeOut(outSeconds, 0), Script::createFadeIn(inSeconds, 0));
}

}  // namespace game::scripts::story
