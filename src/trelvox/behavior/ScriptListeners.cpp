// Listener registration on the engine's lists.
#include "trelvox/base/Trace.h"
#include "trelvox/behavior/Behavior.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/event/NativeListener.h"
#include "trelvox/models/Sound.h"

namespace trelvox::behavior {

namespace {

using eng::SceneListeners;

// A key given as a dynamic value: a number as its whole part, anything else 0.
int keyOf(const base::Value& key) { return key.isNumber() ? key.asInt() : 0; }

// The region's list as a shared reference that goes with the region.
template <class L>
std::shared_ptr<L> regionList(eng::Region& region, L eng::Region::*member) {
    // Builds a shared_ptr that points at the list inside the region but counts as an owner of the
    // region itself. Whoever holds it keeps the whole region alive, so the list cannot vanish from
    // under a holder. If no shared_ptr owns the region, lock() is null and the result points at
    // the list without owning anything.
    return std::shared_ptr<L>(region.weak_from_this().lock(), &(region.*member));
}

// A function value as a list's callable: it hears the event's arguments as
// values (the list itself is no value). Null gives an empty callable, which
// the walk reports as a null function, as any empty callable.
template <class L>
struct ValueCallable;
// This specialization takes the list type apart to get at its argument types A, so one make()
// serves lists of any signature.
template <class... A>
struct ValueCallable<base::ListenerList<A...>> {
    static typename base::ListenerList<A...>::Callable make(const base::Value& fn) {
        if (fn.isNull()) return {};
        // The function value is captured by copy, so the callable does not depend on the script's
        // argument list after registration. Each event argument is wrapped in a Value in order: a
        // list with two arguments calls fn with two values. What fn returns is dropped.
        return [fn](A... args, base::ListenerList<A...>&) { fn.call(base::ValueList{base::Value(args)...}); };
    }
};
// L appears only in the return type and cannot be deduced, so callers name the list type, as in
// callable<eng::NoArgListeners>(v).
template <class L>
typename L::Callable callable(const base::Value& fn) {
    return ValueCallable<L>::make(fn);
}

// Lets members be called with too few arguments: an index past the end gives the empty value
// instead of reading outside the list. That value is static because a reference to it is returned.
const base::Value& arg(const base::ValueList& args, std::size_t i) {
    static const base::Value none;
    return i < args.size() ? args[i] : none;
}
// An object of another class counts as none.
eng::Actor* actorArg(const base::ValueList& args, std::size_t i) { return arg(args, i).as<eng::Actor>().get(); }
// The raw pointer outlives the temporary that as<> returns, so it is meant for use during the call
// and not for keeping. A missing argument gives null.
eng::Region* regionArg(const base::ValueList& args, std::size_t i) { return arg(args, i).as<eng::Region>().get(); }
// Accepts an object of any class, unlike actorArg and regionArg, because its users take either a
// type or a group as the key. Anything that is not an object becomes null.
base::ObjectRef objectArg(const base::ValueList& args, std::size_t i) {
    const base::Value& v = arg(args, i);
    return v.isObject() ? v.objectRef() : nullptr;
}

// A member (fn) on one of the scene's lists.
template <class L>
void sceneMember(MemberTable& m, const char* name, void (Script::*add)(typename L::Callable)) {
    // The lambda copies the member pointer, which therefore stays usable after this function
    // returns. The type L must be the list whose Callable the method takes, since the pointer's
    // type is spelled with it; a mismatched pair does not compile.
    m.call(name, [add](Script& s, const base::ValueList& a) {
        (s.*add)(callable<L>(arg(a, 0)));
        // The add methods return nothing, but a table member must produce a value, so the script
        // gets an empty one.
        return base::Value();
    });
}

}  // namespace

// Reports a registration that has no target and lets the script go on; nothing is thrown. A script
// without a wrapper is reported with an empty class name.
void Script::nullTarget(const char* what) const {
    TRACE("Error in " + (wrapper ? wrapper->classname : std::string()) + ": Cannot add listener function to null " +
          what + ".");
}

void Script::addActorEntersRegionListener(eng::Region* region, eng::EventListeners::Callable fn) {
    // Returning the void call reports the problem and leaves in one statement, so the region is
    // not dereferenced below. The other methods that require a target follow this pattern.
    if (!region) return nullTarget("region");
    addTo(regionList(*region, &eng::Region::whenActorEntersListeners), std::move(fn));
}
void Script::addActorExitsRegionListener(eng::Region* region, eng::EventListeners::Callable fn) {
    if (!region) return nullTarget("region");
    addTo(regionList(*region, &eng::Region::whenActorExitsListeners), std::move(fn));
}

void Script::addWhenCreatedListener(eng::Actor* actor, eng::NoArgListeners::Callable fn) {
    if (!actor) return nullTarget("actor");
    // The list is passed as a shared reference from actorList together with the callable, which is
    // moved because it is not needed here again.
    addTo(actorList(*actor, &eng::Actor::whenCreatedListeners), std::move(fn));
}
void Script::addWhenKilledListener(eng::Actor* actor, eng::NoArgListeners::Callable fn) {
    if (!actor) return nullTarget("actor");
    addTo(actorList(*actor, &eng::Actor::whenKilledListeners), std::move(fn));
}
void Script::addActorPositionListener(eng::Actor* actor, eng::Actor::PositionListeners::Callable fn) {
    if (!actor) return nullTarget("actor");
    addTo(actorList(*actor, &eng::Actor::positionListeners), std::move(fn));
    // The actor keeps a count beside the list. It goes up once for each registration, even when
    // the same function is added twice, so code that adds to positionListeners by another path has
    // to keep the count in step.
    ++actor->positionListenerCount;
}
void Script::addMouseOverActorListener(eng::Actor* actor, eng::Actor::MouseListeners::Callable fn) {
    if (!actor) return nullTarget("actor");
    addTo(actorList(*actor, &eng::Actor::mouseOverListeners), std::move(fn));
}
void Script::addCollisionListener(eng::Actor* actor, eng::Actor::CollisionListeners::Callable fn) {
    if (!actor) return nullTarget("actor");
    addTo(actorList(*actor, &eng::Actor::collisionListeners), std::move(fn));
    // Counted as for position listeners. addSceneCollisionListener raises this same count for the
    // script's own actor.
    ++actor->collisionListenerCount;
}
// The overload for regions. The two overloads differ only in the pointer type, so a bare nullptr
// as target would be ambiguous and needs a typed pointer.
void Script::addMouseOverActorListener(eng::Region* region, eng::Actor::MouseListeners::Callable fn) {
    if (!region) return nullTarget("region");
    addTo(regionList(*region, &eng::Region::mouseOverListeners), std::move(fn));
}
void Script::addWhenUpdatedListener(eng::Actor* actor, eng::UpdateListeners::Callable fn) {
    // Null is not an error here: it means the actor this script belongs to. If there is none
    // either, as ownActor() then says, the function goes on the scene's list.
    if (!actor) actor = ownActor();
    if (actor)
        addTo(actorList(*actor, &eng::Actor::whenUpdatedListeners), std::move(fn));
    else
        addTo(sceneList(&SceneListeners::whenUpdatedListeners), std::move(fn));
}
void Script::addWhenDrawingListener(eng::Actor* actor, eng::DrawListeners::Callable fn) {
    // The same order of choice as for updates: the given actor, then the script's own, then the
    // scene.
    if (!actor) actor = ownActor();
    if (actor)
        addTo(actorList(*actor, &eng::Actor::whenDrawingListeners), std::move(fn));
    else
        addTo(sceneList(&SceneListeners::whenDrawingListeners), std::move(fn));
}
void Script::addSwipeListener(eng::NoArgListeners::Callable fn) {
    // The scene-wide methods name their list by a member pointer and leave it to sceneList to find
    // it, so they need no engine test of their own.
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
    // The keyed methods reach into engine->listeners directly, so both pointers are tested first.
    // Without them the call does nothing and, unlike a null actor or region, writes no message.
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
    // The list is looked up by the object itself, so the type and a group it belongs to are
    // separate keys, and a listener goes only to the list of the key given.
    addTo(engine->listeners->whenTypeGroupCreatedListeners.share(typeOrGroup), std::move(fn));
}
void Script::addWhenTypeGroupKilledListener(const base::ObjectRef& typeOrGroup, eng::EventListeners::Callable fn) {
    if (!engine || !engine->listeners) return;
    addTo(engine->listeners->whenTypeGroupDiesListeners.share(typeOrGroup), std::move(fn));
}
void Script::addActorTypeGroupPositionListener(const base::Value& key, eng::PositionListeners::Callable fn) {
    if (!engine || !engine->listeners) return;
    // A key that is not a number is read as 0 by keyOf, so the text "5" selects list 0 and not
    // list 5.
    addTo(engine->listeners->typeGroupPositionListeners.share(keyOf(key)), std::move(fn));
}
void Script::addSceneCollisionListener(const base::Value& key1, const base::Value& key2,
                                       eng::EventListeners::Callable fn) {
    if (!engine || !engine->listeners) return;
    // Each key is converted on its own, so a pair of 3 and null asks for the list of 3 and 0.
    addTo(engine->listeners->sharedCollisionList(keyOf(key1), keyOf(key2)), std::move(fn));
    // The listener sits on a scene list, but the script's own actor is counted as having a
    // collision listener too. A script without an actor raises no count.
    if (eng::Actor* own = ownActor()) ++own->collisionListenerCount;
}
void Script::addSoundListener(const base::Value& soundOrChannel, eng::NoArgListeners::Callable fn) {
    if (!engine || !engine->listeners) return;
    // A Sound is keyed by its object, and everything else is taken as a channel number. Null or
    // text therefore does not fail but lands on channel 0. The reference is read with objectRef()
    // only after as<> has shown that the value holds a Sound.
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
void Script::addSceneEndListener(eng::NoArgListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::whenSceneEndsListeners), std::move(fn));
}
void Script::addScreenSizeListener(eng::NoArgListeners::Callable fn) {
    addTo(sceneList(&SceneListeners::screenSizeListeners), std::move(fn));
}

// Makes the registrations callable by name with dynamic values. Each entry unpacks its arguments,
// converts the function value for its kind of list and forwards to the typed method, so the checks
// and fallbacks of those methods hold for these calls too. A name must match what scripts use,
// since the text is the only link.
void Script::addListenerMembers(MemberTable& m) {
    using Args = const base::ValueList&;
    using eng::Actor;
    // (target, fn) members on an actor's list.
    m.call("addWhenCreatedListener",
           [](Script& s, Args a) {
               // With arguments (actor, f), the first becomes an Actor pointer and the second a
               // callable. If the first is missing or of another class, the pointer is null and
               // the method reports it.
               s.addWhenCreatedListener(actorArg(a, 0), callable<eng::NoArgListeners>(arg(a, 1)));
               return base::Value();
           })
        .call("addWhenKilledListener",
              [](Script& s, Args a) {
                  s.addWhenKilledListener(actorArg(a, 0), callable<eng::NoArgListeners>(arg(a, 1)));
                  return base::Value();
              })
        .call("addWhenUpdatedListener",
              [](Script& s, Args a) {
                  // An argument that is no actor arrives as null, so it is not reported: the
                  // listener goes to the script's own actor or, failing that, to the scene. The
                  // drawing member below behaves alike.
                  s.addWhenUpdatedListener(actorArg(a, 0), callable<eng::UpdateListeners>(arg(a, 1)));
                  return base::Value();
              })
        .call("addWhenDrawingListener",
              [](Script& s, Args a) {
                  s.addWhenDrawingListener(actorArg(a, 0), callable<eng::DrawListeners>(arg(a, 1)));
                  return base::Value();
              })
        .call("addActorPositionListener",
              [](Script& s, Args a) {
                  s.addActorPositionListener(actorArg(a, 0), callable<Actor::PositionListeners>(arg(a, 1)));
                  return base::Value();
              })
        .call("addMouseOverActorListener",
              [](Script& s, Args a) {
                  // The argument's class picks the overload. The region is tried first, and
                  // whatever is not a region goes to the actor version, so a null target is
                  // reported as a null actor.
                  if (eng::Region* r = regionArg(a, 0))
                      s.addMouseOverActorListener(r, callable<Actor::MouseListeners>(arg(a, 1)));
                  else
                      s.addMouseOverActorListener(actorArg(a, 0), callable<Actor::MouseListeners>(arg(a, 1)));
                  return base::Value();
              })
        .call("addCollisionListener",
              [](Script& s, Args a) {
                  s.addCollisionListener(actorArg(a, 0), callable<Actor::CollisionListeners>(arg(a, 1)));
                  return base::Value();
              })
        .call("addActorEntersRegionListener",
              [](Script& s, Args a) {
                  // An object that is not a region, an actor for instance, becomes null here and
                  // is reported as a null region.
                  s.addActorEntersRegionListener(regionArg(a, 0), callable<eng::EventListeners>(arg(a, 1)));
                  return base::Value();
              })
        .call("addActorExitsRegionListener", [](Script& s, Args a) {
            s.addActorExitsRegionListener(regionArg(a, 0), callable<eng::EventListeners>(arg(a, 1)));
            return base::Value();
        });
    // (fn) members on the scene's lists.
    sceneMember<eng::NoArgListeners>(m, "addSwipeListener", &Script::addSwipeListener);
    sceneMember<eng::EventListeners>(m, "addMultiTouchStartListener", &Script::addMultiTouchStartListener);
    sceneMember<eng::EventListeners>(m, "addMultiTouchMoveListener", &Script::addMultiTouchMoveListener);
    sceneMember<eng::EventListeners>(m, "addMultiTouchEndListener", &Script::addMultiTouchEndListener);
    sceneMember<eng::EventListeners>(m, "addAnyKeyPressedListener", &Script::addAnyKeyPressedListener);
    sceneMember<eng::EventListeners>(m, "addAnyKeyReleasedListener", &Script::addAnyKeyReleasedListener);
    sceneMember<eng::GamepadListeners>(m, "addAnyGamepadPressedListener", &Script::addAnyGamepadPressedListener);
    sceneMember<eng::GamepadListeners>(m, "addAnyGamepadReleasedListener", &Script::addAnyGamepadReleasedListener);
    sceneMember<eng::NoArgListeners>(m, "addMousePressedListener", &Script::addMousePressedListener);
    sceneMember<eng::NoArgListeners>(m, "addMouseReleasedListener", &Script::addMouseReleasedListener);
    sceneMember<eng::NoArgListeners>(m, "addMouseMovedListener", &Script::addMouseMovedListener);
    sceneMember<eng::NoArgListeners>(m, "addMouseDraggedListener", &Script::addMouseDraggedListener);
    sceneMember<eng::BoolListeners>(m, "addFocusChangeListener", &Script::addFocusChangeListener);
    sceneMember<eng::BoolListeners>(m, "addPauseListener", &Script::addPauseListener);
    sceneMember<eng::NoArgListeners>(m, "addFullscreenListener", &Script::addFullscreenListener);
    sceneMember<eng::NoArgListeners>(m, "addGameScaleListener", &Script::addGameScaleListener);
    sceneMember<eng::NoArgListeners>(m, "addScreenSizeListener", &Script::addScreenSizeListener);
    sceneMember<eng::NoArgListeners>(m, "addSceneEndListener", &Script::addSceneEndListener);
    // Keyed members.
    m.call("addKeyStateListener",
           [](Script& s, Args a) {
               // The control name is converted to text first, because the key-state lists are kept
               // by name and not by number.
               s.addKeyStateListener(Convert<std::string>::from(arg(a, 0)),
                                     callable<eng::KeyStateListeners>(arg(a, 1)));
               return base::Value();
           })
        .call("addWhenTypeGroupCreatedListener",
              [](Script& s, Args a) {
                  // Uses objectArg, not a cast to one class, since the key may be a type or a
                  // group.
                  s.addWhenTypeGroupCreatedListener(objectArg(a, 0), callable<eng::EventListeners>(arg(a, 1)));
                  return base::Value();
              })
        .call("addWhenTypeGroupKilledListener",
              [](Script& s, Args a) {
                  s.addWhenTypeGroupKilledListener(objectArg(a, 0), callable<eng::EventListeners>(arg(a, 1)));
                  return base::Value();
              })
        .call("addActorTypeGroupPositionListener",
              [](Script& s, Args a) {
                  // The key is passed on as a Value. The method itself reduces it to a number, so
                  // calls from C++ and from the table follow one rule.
                  s.addActorTypeGroupPositionListener(arg(a, 0), callable<eng::PositionListeners>(arg(a, 1)));
                  return base::Value();
              })
        .call("addSceneCollisionListener",
              [](Script& s, Args a) {
                  // Two keys come before the function here, so the function is the third argument,
                  // at index 2.
                  s.addSceneCollisionListener(arg(a, 0), arg(a, 1), callable<eng::EventListeners>(arg(a, 2)));
                  return base::Value();
              })
        .call("addSoundListener", [](Script& s, Args a) {
            // The first argument stays a Value because the method still has to tell a Sound from a
            // channel number.
            s.addSoundListener(arg(a, 0), callable<eng::NoArgListeners>(arg(a, 1)));
            return base::Value();
        });
}

// Registers a listener that carries a family and a kind as well as its function. It therefore does
// not go through addTo but does the adding and the recording itself.
void Script::addNativeListener(int family, int kind, base::Function fn) {
    auto list = sceneList(&SceneListeners::nativeListeners);
    // sceneList may give null; the function is then dropped without a message.
    if (!list) return;
    auto listener = std::make_shared<engine::event::NativeListener>(family, kind, std::move(fn));
    list->push_back(listener);
    // The record pairs the list with the listener, so the same pointer must be in both. An entry
    // pushed without a record would be unknown to whatever works from this script's records.
    recordListener(base::ListenerRecord(list, listener));
}
// This and the two methods below differ only in the family constant they fix; the kind is passed
// through unchecked.
void Script::addMobileKeyboardListener(int kind, base::Function fn) {
    addNativeListener(engine::event::EventMaster::TYPE_KEYBOARD, kind, std::move(fn));
}
void Script::addMobileAdListener(int kind, base::Function fn) {
    addNativeListener(engine::event::EventMaster::TYPE_ADS, kind, std::move(fn));
}
void Script::addGameCenterListener(int kind, base::Function fn) {
    addNativeListener(engine::event::EventMaster::TYPE_GAMECENTER, kind, std::move(fn));
}

}  // namespace trelvox::behavior
