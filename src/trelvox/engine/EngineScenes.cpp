// The Engine's scene switching through transitions, pausing and focus.
#include <algorithm>

#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/SceneActors.h"
#include "trelvox/engine/graphics/transitions/Transition.h"
#include "trelvox/data/Data.h"
#include "trelvox/models/GameAssets.h"

namespace trelvox::engine {

using graphics::transitions::Transition;

void Engine::switchScene(int sceneID, std::shared_ptr<TransitionPort> out, std::shared_ptr<TransitionPort> in) {
    if (isTransitioning()) return;
    TRACE("Switching to scene " + std::to_string(sceneID));
    if (out && out->isComplete()) out->reset();
    // The plain leave transition is over at once; the plain enter one never starts.
    if (!out || out->getDuration() == 0) out = std::make_shared<Transition>(0);
    if (!in || in->getDuration() == 0) in = std::make_shared<Transition>(1.0);
    leave = std::move(out);
    enter = std::move(in);
    if (!leave->isComplete()) leave->start();
    sceneToEnter = sceneID;
    // Its images are decoded while the leave transition runs.
    if (services_.readsData && knowsScene(sceneID)) {
        models::GameAssets::forgetPreloaded(preloading_);
        auto factory = behaviorFactory;
        auto images = data::Data::get().sceneImages(sceneID, [&factory](const std::string& classname) {
            return factory ? factory->resourcesUsedBy(classname) : std::vector<int>{};
        });
        // What the scene shown may still bring up goes now, before the next
        // one's images are decoded beside it.
        std::vector<std::string> left = std::exchange(laterForScene_, {});
        std::erase_if(left, [&](const std::string& p) {
            return std::find(images.first.begin(), images.first.end(), p) != images.first.end() ||
                   std::find(images.later.begin(), images.later.end(), p) != images.later.end();
        });
        models::GameAssets::forgetPreloaded(left);
        preloading_ = std::move(images.first);
        // Its backgrounds and large sprites are decoded as it starts, into
        // the blocks the scene left lets go then, as far as those reach: not
        // beside them now, nor into fresh pages on its first frame.
        std::uint64_t room = data::Data::get().bytesLetGoFor(images.shows);
        std::vector<std::string> atStart;
        for (const auto& [path, bytes] : images.large)
            if (bytes <= room) {
                room -= bytes;
                atStart.push_back(path);
            }
        std::erase_if(preloading_, [&](const std::string& p) {
            return std::find(atStart.begin(), atStart.end(), p) != atStart.end();
        });
        entering_ = Entering{std::move(atStart), std::move(images.shows)};
        laterImages_ = std::move(images.later);
        laterStreams_ = std::move(images.streams);
        laterIn_ = 0;
        models::GameAssets::preload(preloading_);
    }
}

void Engine::enterScene() {
    if (enter && !enter->isComplete()) enter->start();
    // Always after the enter transition's start, so the screen is never bare
    // between the two covers; and always, or a finished leave cover would
    // stay over every later scene.
    if (leave) leave->cleanup();
    leave.reset();
    sceneInitialized = false;
    cleanup();
    loadScene(sceneToEnter);
    if (hasScene()) sceneInitialized = true;
}

bool Engine::handOver() {
    if (leave && leave->isComplete()) {
        leave->deactivate();
        enterScene();
        // A scene that could not be loaded leaves nothing to step or draw.
        return hasScene();
    }
    if (leave) return true;
    if (enter && enter->isComplete()) {
        enter->deactivate();
        enter->cleanup();
        enter.reset();
    }
    return sceneInitialized;
}

bool Engine::isTransitioning() const { return (enter && enter->isActive()) || (leave && leave->isActive()); }

bool Engine::isTransitioningOut() const { return leave && leave->isActive(); }

void Engine::pause() {
    if (isTransitioning()) {
        TRACE("Cannot pause while scene is transitioning.");
        return;
    }
    paused = true;
    if (actors) actors->allActors.walk([](Actor& a) { a.pause(); });
    if (listeners) invokeListeners2(listeners->whenPausedListeners, true);
}

void Engine::unpause() {
    paused = false;
    if (actors) actors->allActors.walk([](Actor& a) { a.unpause(); });
    if (listeners) invokeListeners2(listeners->whenPausedListeners, false);
}

void Engine::onFocus() {
    if (inFocus) return;
    inFocus = true;
    focusChanged(false);
}

void Engine::onFocusLost() {
    if (!inFocus) return;
    inFocus = false;
    focusChanged(true);
}

void Engine::focusChanged(bool lost) {
    // None between a teardown and the next load.
    if (listeners) invokeListeners2(listeners->whenFocusChangedListeners, lost);
}

}  // namespace trelvox::engine
