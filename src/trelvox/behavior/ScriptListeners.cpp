// Listener registration on the engine's lists.
#include "trelvox/behavior/Script.h"
#include "trelvox/models/Sound.h"

namespace trelvox::behavior {

namespace {

using eng::SceneListeners;

// A key given as a dynamic value: a number as its whole part, anything else 0.
int keyOf(const base::Value& key) { return key.isNumber() ? key.asInt() : 0; }

}  // namespace

void Script::addWhenUpdatedListener(eng::UpdateListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenUpdatedListeners), std::move(fn));
}
void Script::addWhenDrawingListener(eng::DrawListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenDrawingListeners), std::move(fn));
}
void Script::addSwipeListener(eng::NoArgListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenSwipedListeners), std::move(fn));
}
void Script::addMultiTouchStartListener(eng::EventListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenMTStartListeners), std::move(fn));
}
void Script::addMultiTouchMoveListener(eng::EventListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenMTDragListeners), std::move(fn));
}
void Script::addMultiTouchEndListener(eng::EventListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenMTEndListeners), std::move(fn));
}
void Script::addKeyStateListener(const std::string& controlName, eng::KeyStateListeners::Callable fn) {
    if (!engine || !engine->listeners) return;
    addTo(engine->listeners->sharedKeyStateList(controlName), std::move(fn));
}
void Script::addAnyKeyPressedListener(eng::EventListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenAnyKeyPressedListeners), std::move(fn));
}
void Script::addAnyKeyReleasedListener(eng::EventListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenAnyKeyReleasedListeners), std::move(fn));
}
void Script::addAnyGamepadPressedListener(eng::GamepadListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenAnyGamepadPressedListeners), std::move(fn));
}
void Script::addAnyGamepadReleasedListener(eng::GamepadListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenAnyGamepadReleasedListeners), std::move(fn));
}
void Script::addMousePressedListener(eng::NoArgListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenMousePressedListeners), std::move(fn));
}
void Script::addMouseReleasedListener(eng::NoArgListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenMouseReleasedListeners), std::move(fn));
}
void Script::addMouseMovedListener(eng::NoArgListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenMouseMovedListeners), std::move(fn));
}
void Script::addMouseDraggedListener(eng::NoArgListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenMouseDraggedListeners), std::move(fn));
}
void Script::addWhenTypeGroupCreatedListener(const base::ObjectRef& typeOrGroup, eng::EventListeners::Callable fn) {
    if (!engine || !engine->listeners) return;
    addTo(engine->listeners->whenTypeGroupCreatedListeners.share(typeOrGroup), std::move(fn));
}
void Script::addWhenTypeGroupKilledListener(const base::ObjectRef& typeOrGroup, eng::EventListeners::Callable fn) {
    if (!engine || !engine->listeners) return;
    addTo(engine->listeners->whenTypeGroupDiesListeners.share(typeOrGroup), std::move(fn));
}
void Script::addActorTypeGroupPositionListener(const base::Value& key, eng::PositionListeners::Callable fn) {
    if (!engine || !engine->listeners) return;
    addTo(engine->listeners->typeGroupPositionListeners.share(keyOf(key)), std::move(fn));
}
void Script::addSceneCollisionListener(const base::Value& key1, const base::Value& key2,
                                       eng::EventListeners::Callable fn) {
    if (!engine || !engine->listeners) return;
    addTo(engine->listeners->sharedCollisionList(keyOf(key1), keyOf(key2)), std::move(fn));
    countSceneCollisionListener();
}
void Script::addSoundListener(const base::Value& soundOrChannel, eng::NoArgListeners::Callable fn) {
    if (!engine || !engine->listeners) return;
    if (soundOrChannel.as<models::Sound>())
        addTo(engine->listeners->soundListeners.share(soundOrChannel.objectRef()), std::move(fn));
    else
        addTo(engine->listeners->channelListeners.share(keyOf(soundOrChannel)), std::move(fn));
}
void Script::addFocusChangeListener(eng::BoolListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenFocusChangedListeners), std::move(fn));
}
void Script::addPauseListener(eng::BoolListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenPausedListeners), std::move(fn));
}
void Script::addFullscreenListener(eng::NoArgListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::fullscreenListeners), std::move(fn));
}
void Script::addGameScaleListener(eng::NoArgListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::gameScaleListeners), std::move(fn));
}
void Script::addScreenSizeListener(eng::NoArgListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::screenSizeListeners), std::move(fn));
}

}  // namespace trelvox::behavior
