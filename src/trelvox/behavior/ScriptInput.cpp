// The scripting API's statics for the view, the keyboard and the mouse, and
// the target of the drawing context.
#include "platform/app/Application.h"
#include "trelvox/base/Utf8.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/graphics/G.h"
#include "trelvox/engine/input/Input.h"
#include "trelvox/models/scene/Layers.h"

namespace trelvox::behavior {

using engine::input::Input;

// ---- the view ----

// The camera statics hold device pixels; scripts think in scene pixels.
double Script::getScreenX() { return Engine::cameraX / Engine::SCALE; }
double Script::getScreenY() { return Engine::cameraY / Engine::SCALE; }
double Script::getScreenXCenter() { return Engine::screenWidth * 0.5 + getScreenX(); }
double Script::getScreenYCenter() { return Engine::screenHeight * 0.5 + getScreenY(); }

eng::ActorPtr Script::getCamera() { return engine ? engine->camera : nullptr; }

// ---- named controls ----

bool Script::isKeyDown(const std::string& controlName) { return Input::check(controlName); }
bool Script::isKeyPressed(const std::string& controlName) { return Input::pressed(controlName); }
bool Script::isKeyReleased(const std::string& controlName) { return Input::released(controlName); }

bool Script::isCtrlDown() { return Input::check(Engine::INTERNAL_CTRL) || Input::check(Engine::INTERNAL_COMMAND); }
bool Script::isShiftDown() { return Input::check(Engine::INTERNAL_SHIFT); }

void Script::simulateKeyPress(const std::string& controlName) { Input::simulateKeyPress(controlName); }
void Script::simulateKeyRelease(const std::string& controlName) { Input::simulateKeyRelease(controlName); }

// ---- the mouse ----

bool Script::isMouseDown() { return Input::mouseDown; }
bool Script::isMousePressed() { return Input::mousePressed; }
bool Script::isMouseReleased() { return Input::mouseReleased; }

double Script::getMouseX() { return Input::mouseX / Engine::SCALE; }
double Script::getMouseY() { return Input::mouseY / Engine::SCALE; }
double Script::getMouseWorldX() { return getMouseX() + getScreenX(); }
double Script::getMouseWorldY() { return getMouseY() + getScreenY(); }

double Script::getMousePressedX() { return mpx; }
double Script::getMousePressedY() { return mpy; }
double Script::getMouseReleasedX() { return mrx; }
double Script::getMouseReleasedY() { return mry; }

// Without an application (tests that feed events) there is no cursor to show.
void Script::showCursor() {
    if (Input::application) Input::application->window().setCursorVisible(true);
}

void Script::hideCursor() {
    if (Input::application) Input::application->window().setCursorVisible(false);
}

// ---- text ----

std::string Script::charFromCharCode(int code) {
    // Control characters, and what no character is: surrogates and codes past Unicode.
    if (code < 32 || (code >= 127 && code <= 159) || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) return {};
    return base::encodeUtf8(char32_t(code));
}

// ---- the drawing layer ----

namespace {

void drawOn(platform::display::Sprite* target) {
    if (target && Script::engine && Script::engine->gContext) Script::engine->gContext->graphics = &target->graphics();
}

}  // namespace

void Script::setDrawingLayer(models::scene::RegularLayer* layer) {
    // Background layers have no overlay to draw on.
    if (auto* actorLayer = dynamic_cast<models::scene::Layer*>(layer)) drawOn(actorLayer->overlay.get());
}

void Script::setDrawingLayerToActorLayer(eng::Actor* actor) {
    if (!actor) return;
    if (std::shared_ptr<models::scene::Layer> layer = actor->getLayer()) drawOn(layer->overlay.get());
}

void Script::setDrawingLayerToSceneLayer() {
    if (engine) drawOn(engine->transitionLayer.get());
}

}  // namespace trelvox::behavior
