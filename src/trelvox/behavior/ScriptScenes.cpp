// The scripting API's scenes and transitions.
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/graphics/transitions/CircleTransitions.h"
#include "trelvox/engine/graphics/transitions/CoverTransitions.h"
#include "trelvox/engine/graphics/transitions/FadeTransitions.h"
#include "trelvox/engine/graphics/transitions/PixelizeTransition.h"
#include "trelvox/engine/graphics/transitions/SlideTransition.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/data/Data.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/actor/ActorType.h"

namespace trelvox::behavior {

namespace tr = engine::graphics::transitions;

namespace {

// The loaded scene's model; tests without data run scenes that have none.
const data::Scene* current() { return Script::engine ? Script::engine->scene.get() : nullptr; }

// Block sizes of the pixelize pair: out runs from 1 to 15, in runs from 15 back to 1, so the
// second starts at the size where the first ended.
constexpr int kPixelSmall = 1;
constexpr int kPixelLarge = 15;
// Both blinds makers pass this count, so the leaving and the entering half match.
constexpr int kBlinds = 10;

}  // namespace

// ---- scenes ----

std::shared_ptr<data::Scene> Script::getScene() { return engine ? engine->scene : nullptr; }

// The loaded scene's own ID comes first. Without a scene the engine's loadedSceneID is used,
// unless it is negative: 4 gives 4, while -1 gives 0, the same answer as without an engine.
int Script::getCurrentScene() {
    if (const auto* s = current()) return s->ID;
    return engine && engine->loadedSceneID() >= 0 ? engine->loadedSceneID() : 0;
}

// Walks the model's scenes and takes the first whose name matches exactly. A result of 0 can mean
// no match, so a caller cannot tell that apart from a scene whose ID is 0.
int Script::getIDForScene(const std::string& sceneName) {
    if (!data::GameModel::exists()) return 0;
    for (const auto& [id, scene] : data::GameModel::get().scenes)
        if (scene && scene->name == sceneName) return scene->ID;
    return 0;
}

// Returns a copy of the name, or an empty string when no scene is loaded.
std::string Script::getCurrentSceneName() {
    const auto* s = current();
    return s ? s->name : std::string();
}

// The four sizes are 0 without a loaded scene, so a caller that divides by one has to check it
// first.
int Script::getSceneWidth() { return current() ? current()->sceneWidth : 0; }
int Script::getSceneHeight() { return current() ? current()->sceneHeight : 0; }
int Script::getTileWidth() { return current() ? current()->tileWidth : 0; }
int Script::getTileHeight() { return current() ? current()->tileHeight : 0; }

// Both transitions are moved into the engine's call. Without an engine nothing switches and they
// are released when this returns.
void Script::switchScene(int sceneID, TransitionPtr leave, TransitionPtr enter) {
    if (engine) engine->switchScene(sceneID, std::move(leave), std::move(enter));
}

// A reload is a switch to the scene that is already current, so it also takes the fallback of
// getCurrentScene: with no scene and no loaded ID it asks for scene 0.
void Script::reloadCurrentScene(TransitionPtr leave, TransitionPtr enter) {
    switchScene(getCurrentScene(), std::move(leave), std::move(enter));
}

// ---- transition makers ----

Script::TransitionPtr Script::createPixelizeOut(double duration, int /*n*/) {
    return std::make_shared<tr::PixelizeTransition>(duration, kPixelSmall, kPixelLarge);
}
Script::TransitionPtr Script::createPixelizeIn(double duration, int /*n*/) {
    return std::make_shared<tr::PixelizeTransition>(duration, kPixelLarge, kPixelSmall);
}
// Out and in share one class here and differ only in the direction flag, as with blinds, rectangle
// and circle. The number of bubbles is the class's own default.
Script::TransitionPtr Script::createBubblesOut(double duration, std::uint32_t color) {
    return std::make_shared<tr::BubblesTransition>(tr::Transition::OUT, duration,
                                                   tr::BubblesTransition::DEFAULT_BUBBLES, color);
}
Script::TransitionPtr Script::createBubblesIn(double duration, std::uint32_t color) {
    return std::make_shared<tr::BubblesTransition>(tr::Transition::IN, duration, tr::BubblesTransition::DEFAULT_BUBBLES,
                                                   color);
}
Script::TransitionPtr Script::createBlindsOut(double duration, std::uint32_t color) {
    return std::make_shared<tr::BlindsTransition>(tr::Transition::OUT, duration, kBlinds, color);
}
Script::TransitionPtr Script::createBlindsIn(double duration, std::uint32_t color) {
    return std::make_shared<tr::BlindsTransition>(tr::Transition::IN, duration, kBlinds, color);
}
Script::TransitionPtr Script::createRectangleOut(double duration, std::uint32_t color) {
    return std::make_shared<tr::RectangleTransition>(tr::Transition::OUT, duration, color);
}
Script::TransitionPtr Script::createRectangleIn(double duration, std::uint32_t color) {
    return std::make_shared<tr::RectangleTransition>(tr::Transition::IN, duration, color);
}
Script::TransitionPtr Script::createCircleOut(double duration, std::uint32_t color) {
    return std::make_shared<tr::CircleTransition>(tr::Transition::OUT, duration, color);
}
Script::TransitionPtr Script::createCircleIn(double duration, std::uint32_t color) {
    return std::make_shared<tr::CircleTransition>(tr::Transition::IN, duration, color);
}
// The fades have a class for each direction, so no flag is passed.
Script::TransitionPtr Script::createFadeOut(double duration, std::uint32_t color) {
    return std::make_shared<tr::FadeOutTransition>(duration, color);
}
Script::TransitionPtr Script::createFadeIn(double duration, std::uint32_t color) {
    return std::make_shared<tr::FadeInTransition>(duration, color);
}

// The slide is built on the engine's master and colorLayer, so without an engine there is nothing
// to slide and the result is null. The direction is handed on unchecked; the four makers below
// pass the constants of SlideTransition.
Script::TransitionPtr Script::createSlideTransition(double duration, const std::string& direction) {
    if (!engine) return nullptr;
    return std::make_shared<tr::SlideTransition>(engine->master, engine->colorLayer, duration, direction);
}
Script::TransitionPtr Script::createSlideUpTransition(double duration) {
    return createSlideTransition(duration, tr::SlideTransition::SLIDE_UP);
}
Script::TransitionPtr Script::createSlideDownTransition(double duration) {
    return createSlideTransition(duration, tr::SlideTransition::SLIDE_DOWN);
}
Script::TransitionPtr Script::createSlideLeftTransition(double duration) {
    return createSlideTransition(duration, tr::SlideTransition::SLIDE_LEFT);
}
Script::TransitionPtr Script::createSlideRightTransition(double duration) {
    return createSlideTransition(duration, tr::SlideTransition::SLIDE_RIGHT);
}

// Takes a shared pointer to the engine's root, which must already be owned by one, or
// shared_from_this throws. Without an engine or a root the result is null, so a caller has to be
// ready for no transition.
Script::TransitionPtr Script::createCrossfadeTransition(double duration) {
    if (!engine || !engine->root) return nullptr;
    return std::make_shared<tr::CrossfadeTransition>(engine->root->shared_from_this(), duration);
}

}  // namespace trelvox::behavior
