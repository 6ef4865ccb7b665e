// Listener registration on the engine's lists.
#include "trelvox/base/Trace.h"
#include "trelvox/behavior/Behavior.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/event/NativeListener.h"
#include "trelvox/models/Sound.h"

namespace trelvox::behavior {

namespace {

using eng::SceneListeners;

// A key given as a dynamic value: a number as its whole part, anything else 0.
int keyOf(const base::Value& key) { return key.isNumber() ? key.asInt() : 0; }

// The region's list as a shared reference that goes with the region.
std::shared_ptr<eng::EventListeners> regionList(eng::Region& region, eng::EventListeners eng::Region::*member) {
    return std::shared_ptr<eng::EventListeners>(region.weak_from_this().lock(), &(region.*member));
}

}  // namespace

void Script::nullTarget(const char* what) const {
    TRACE("Error in " + (wrapper ? wrapper->classname : std::string()) + ": Cannot add listener function to null " +
          what + ".");
}

void Script::addActorEntersRegionListener(eng::Region* region, eng::EventListeners::Callable fn) {
    if (!region) return nullTarget("region");
    addTo(regionList(*region, &eng::Region::whenActorEntersListeners), std::move(fn));
}
void Script::addActorExitsRegionListener(eng::Region* region, eng::EventListeners::Callable fn) {
    if (!region) return nullTarget("region");
    addTo(regionList(*region, &eng::Region::whenActorExitsListeners), std::move(fn));
}

void Script::addWhenCreatedListener(eng::Actor* actor, eng::NoArgListeners::Callable fn) {
    if (!actor) return nullTarget("actor");
    addTo(actorList(*actor, &eng::Actor::whenCreatedListeners), std::move(fn));
}
void Script::addWhenKilledListener(eng::Actor* actor, eng::NoArgListeners::Callable fn) {
    if (!actor) return nullTarget("actor");
    addTo(actorList(*actor, &eng::Actor::whenKilledListeners), std::move(fn));
}
void Script::addActorPositionListener(eng::Actor* actor, eng::Actor::PositionListeners::Callable fn) {
    if (!actor) return nullTarget("actor");
    addTo(actorList(*actor, &eng::Actor::positionListeners), std::move(fn));
    ++actor->positionListenerCount;
}
void Script::addMouseOverActorListener(eng::Actor* actor, eng::Actor::MouseListeners::Callable fn) {
    if (!actor) return nullTarget("actor");
    addTo(actorList(*actor, &eng::Actor::mouseOverListeners), std::move(fn));
}
void Script::addCollisionListener(eng::Actor* actor, eng::Actor::CollisionListeners::Callable fn) {
    if (!actor) return nullTarget("actor");
    addTo(actorList(*actor, &eng::Actor::collisionListeners), std::move(fn));
    ++actor->collisionListenerCount;
}
void Script::addWhenUpdatedListener(eng::Actor* actor, eng::UpdateListeners::Callable fn) {
    if (!actor) actor = ownActor();
    if (actor)
        addTo(actorList(*actor, &eng::Actor::whenUpdatedListeners), std::move(fn));
    else
        addTo(sceneList(&SceneListeners::whenUpdatedListeners), std::move(fn));
}
void Script::addWhenDrawingListener(eng::Actor* actor, eng::DrawListeners::Callable fn) {
    if (!actor) actor = ownActor();
    if (actor)
        addTo(actorList(*actor, &eng::Actor::whenDrawingListeners), std::move(fn));
    else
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
    if (eng::Actor* own = ownActor()) ++own->collisionListenerCount;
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

void Script::addNativeListener(int family, int kind, base::Function fn) {
    auto list = sceneList(&SceneListeners::nativeListeners);
    if (!list) return;
    auto listener = std::make_shared<event::NativeListener>(family, kind, std::move(fn));
    list->push_back(listener);
    recordListener(base::ListenerRecord(list, listener));
}
void Script::addMobileKeyboardListener(int kind, base::Function fn) {
    addNativeListener(event::EventMaster::TYPE_KEYBOARD, kind, std::move(fn));
}
void Script::addMobileAdListener(int kind, base::Function fn) {
    addNativeListener(event::EventMaster::TYPE_ADS, kind, std::move(fn));
}
void Script::addGameCenterListener(int kind, base::Function fn) {
    addNativeListener(event::EventMaster::TYPE_GAMECENTER, kind, std::move(fn));
}

}  // namespace trelvox::behavior
