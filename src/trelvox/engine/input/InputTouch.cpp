// Touches with the engine's multi-touch listeners, and swipes.
#include <cmath>

#include "trelvox/engine/Engine.h"
#include "trelvox/engine/input/Input.h"

namespace trelvox::engine::input {

using engine::Engine;

namespace {

engine::SceneListeners* sceneListeners() {
    Engine* e = Engine::engine;
    return e ? e->listeners.get() : nullptr;
}

}  // namespace

// The listeners run before the map changes: a start listener does not yet
// find its own touch there, an end listener still does.
void Input::onTouchBegin(const platform::display::TouchEvent& event) {
    base::Value v(std::make_shared<TouchEventObject>(event));
    if (auto* l = sceneListeners()) Engine::invokeListeners2(l->whenMTStartListeners, v);
    if (multiTouchPoints) multiTouchPoints->set(std::to_string(event.touchPointID), v);
    ++numTouches;
}

void Input::onTouchMove(const platform::display::TouchEvent& event) {
    base::Value v(std::make_shared<TouchEventObject>(event));
    if (auto* l = sceneListeners()) Engine::invokeListeners2(l->whenMTDragListeners, v);
    if (multiTouchPoints) multiTouchPoints->set(std::to_string(event.touchPointID), v);
}

void Input::onTouchEnd(const platform::display::TouchEvent& event) {
    base::Value v(std::make_shared<TouchEventObject>(event));
    if (auto* l = sceneListeners()) Engine::invokeListeners2(l->whenMTEndListeners, v);
    if (multiTouchPoints) multiTouchPoints->remove(std::to_string(event.touchPointID));
    --numTouches;
}

void Input::onSwipe(double x, double y) {
    if (std::isnan(x) || std::isnan(y)) return;
    if (std::fabs(y) >= std::fabs(x))
        _swipeDirection = y > 0 ? 3 : 2;
    else
        _swipeDirection = x > 0 ? 1 : 0;
}

}  // namespace trelvox::engine::input
