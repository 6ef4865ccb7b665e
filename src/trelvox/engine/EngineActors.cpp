// The Engine's actors: creating them from placements and types, the table
// by ID, the pools of recycled actors, removal, and the actor steps of a
// scene's load, frame and teardown.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "trelvox/base/ScriptText.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/EnginePhysics.h"
#include "trelvox/models/physics/PhysicsWorld.h"
#include "trelvox/engine/SceneActors.h"
#include "trelvox/engine/graphics/G.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/ResourceRegistry.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/actor/Sprite.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/Placements.h"

namespace trelvox::engine {

using models::actor::ActorType;
using models::scene::ActorInstance;

namespace {

// A placement with this element ID has no ID of its own.
constexpr int32_t NO_ELEMENT_ID = 100000000;

// Compares the stored pointers and erases at most one entry, keeping the order of the rest. A list
// without the actor is left as it was.
void removeFirst(std::vector<ActorPtr>& list, const Actor* actor) {
    auto it = std::find_if(list.begin(), list.end(), [&](const ActorPtr& a) { return a.get() == actor; });
    if (it != list.end()) list.erase(it);
}

}  // namespace

// ---- creating ----

ActorPtr Engine::createActor(const ActorInstance& instance, bool) {
    // The type may be null. Such an actor has no sprite or body definition from a type and enters
    // neither the pool nor the list by type, but it still joins its group and the table by ID.
    const std::shared_ptr<ActorType>& type = instance.actorType;
    ActorSpec spec;
    if (type) {
        std::shared_ptr<models::Resource> resource = models::ResourceRegistry::find(type->spriteID);
        spec.sprite = std::dynamic_pointer_cast<models::actor::Sprite>(resource);
        // Only a resource that exists and is of another kind is an error. An ID that finds nothing
        // passes, and the actor is made with a null sprite.
        if (resource && !spec.sprite)
            throw base::ScriptText("Resource " + std::to_string(type->spriteID) + " of actor type " + type->name +
                                   " is not a sprite");
        if (!NO_PHYSICS) spec.bodyDef = type->bodyDef;
        spec.autoScale = type->autoScale;
        spec.ignoreGravity = type->ignoreGravity;
        spec.physicsMode = type->physicsMode;
    }
    spec.ID = instance.elementID;
    spec.groupID = instance.groupID;
    spec.x = instance.x;
    spec.y = instance.y;
    spec.layerID = instance.layerID;
    spec.width = spec.height = -1;
    spec.behaviorValues = instance.behaviorValues;
    spec.actorType = type;
    ActorPtr actor = Actor::make(this, std::move(spec));

    if (instance.angle != 0) {
        // Turned about the centre, whatever the origin point.
        if (actor->currOffset.x != 0 || actor->currOffset.y != 0) {
            // The origin is kept before the centre replaces it, so that it can be put back after
            // the turn. The centre is rounded down: a width of 33 gives 16.
            const auto ox = base::truncateToInt(actor->currOrigin.x), oy = base::truncateToInt(actor->currOrigin.y);
            actor->setOriginPoint(base::truncateToInt(std::floor(actor->cacheWidth * 0.5)),
                                  base::truncateToInt(std::floor(actor->cacheHeight * 0.5)));
            actor->setAngle(instance.angle, false);
            actor->setOriginPoint(ox, oy);
        } else {
            actor->setAngle(instance.angle, false);
        }
    }
    if (instance.scaleX != 1 || instance.scaleY != 1) {
        // Scaled so that the origin point stays where the placement puts it.
        const double cx = std::floor(actor->cacheWidth * 0.5), cy = std::floor(actor->cacheHeight * 0.5);
        const double ox = actor->currOrigin.x, oy = actor->currOrigin.y;
        if (ox != cx || oy != cy) {
            // dx and dy are how far the actor must shift, along its own unturned axes. With a
            // width of 40, origin x 0, offset x -20 and scaleX 2, dx is (0 - 20) * 2 + 20 = -20.
            const double dx = (ox - cx) * instance.scaleX - actor->currOffset.x;
            const double dy = (oy - cy) * instance.scaleY - actor->currOffset.y;
            const double a = instance.angle * Actor::DEG_TO_RAD;
            // The shift is turned by the placement's angle before it is added, since the actor is
            // already turned. At 90 degrees a dx of -20 with dy 0 moves y by -20 and leaves x
            // alone.
            actor->setX(actor->getX(false) + std::cos(a) * dx - std::sin(a) * dy);
            actor->setY(actor->getY(false) + std::sin(a) * dx + std::cos(a) * dy);
        }
        actor->growTo(instance.scaleX, instance.scaleY, 0);
    }
    if (type) actor->setName(type->name);

    // Without the tables the actor is handed back unregistered: no pool, group or ID table knows
    // it, and lastCreatedActor is not set.
    SceneActors* t = actors.get();
    if (!t) return actor;
    // The pool holds the actors of the type from their creation on, those in play too. An entry is
    // free for reuse only while its recycled flag is set, so recycling adds nothing to this list.
    if (type) t->recycledActorsOfType[type->ID].push_back(actor);
    if (!type || type->physicsMode != PhysicsMode::MINIMAL_PHYSICS)
        if (auto group = getGroup(instance.groupID)) group->addChild(actor);

    // An ID that a live actor holds already (the data may repeat one) is not
    // taken from it: the newcomer gets the next free ID, so neither is lost.
    if (instance.elementID != NO_ELEMENT_ID && !t->allActors.contains(instance.elementID)) {
        // nextID never falls below an ID taken from a placement, which keeps the IDs handed out
        // below free. After placements 3 and 10 it is at least 10, so the next actor without an ID
        // gets 11 or more.
        t->nextID = std::max(t->nextID, instance.elementID);
    } else {
        if (instance.elementID != NO_ELEMENT_ID)
            TRACE("Actor ID " + std::to_string(instance.elementID) + " is taken; the actor gets ID " +
                  std::to_string(t->nextID + 1));
        actor->ID = ++t->nextID;
    }
    // The table is keyed by the ID, so the actor goes in only once its ID is settled.
    t->allActors.put(actor->ID, actor);

    actor->internalUpdate(0, false);
    actor->updateDrawingMatrix();
    // Type ID -1 is kept out of this list, and removeActor makes the same exception.
    if (type && type->ID != -1) t->actorsOfType[type->ID].push_back(actor);
    // Set before the actor's scripts start. If those create further actors, the value has moved on
    // to the last of them by the time createActorOfType returns.
    ScriptState::lastCreatedActor = base::Value(actor);
    return actor;
}

ActorPtr Engine::createActorOfType(const std::shared_ptr<ActorType>& type, double x, double y, int layerID) {
    if (!type) {
        TRACE("Tried to create actor with null or invalid type.");
        return nullptr;
    }
    // NO_ELEMENT_ID makes createActor hand out a fresh ID. The position loses its fraction here,
    // so 12.7 becomes 12, while an actor reused from the pool gets x and y as given.
    ActorInstance instance(NO_ELEMENT_ID, base::truncateToInt(x), base::truncateToInt(y), 1, 1, layerID, -1, 0,
                           type->groupID, type->ID, nullptr, false);
    // createActor reads the type from this pointer and not from the type ID, so it has to be set
    // before the call.
    instance.actorType = type;
    ActorPtr actor = createActor(instance);
    // The scripts are initialised before the created listeners run, so a listener meets an actor
    // that is already set up. Actors of the scene's placements do not pass here; startSceneActors
    // initialises theirs.
    actor->initScripts();
    runCreatedListeners(actor);
    return actor;
}

void Engine::runCreatedListeners(const ActorPtr& actor) {
    if (!listeners || !actor) return;
    auto& table = listeners->whenTypeGroupCreatedListeners;
    // Both lists are looked up before either runs.
    EventListeners* ofType = actor->type ? table.find(actor->type) : nullptr;
    // Passing the actor lets a group ID of INHERIT_ID resolve to the group of its owner. The
    // type's listeners run before the group's.
    std::shared_ptr<Group> group = getGroup(actor->getGroupID(), actor.get());
    EventListeners* ofGroup = group ? table.find(group) : nullptr;
    const base::Value a(actor);
    if (ofType) invokeListeners2(*ofType, a);
    if (ofGroup) invokeListeners2(*ofGroup, a);
}

void Engine::createActorInNextScene(std::shared_ptr<ActorType> type, double x, double y, int layer) {
    // Nothing is created or checked yet. A null type is reported only when loadDeferredActors
    // empties the queue.
    actorsToCreateInNextScene.emplace_back(std::move(type), x, y, layer);
}

// ---- finding ----

ActorPtr Engine::getActor(int ID) const { return actors ? actors->allActors.get(ID) : nullptr; }

std::vector<ActorPtr> Engine::getActorsOfType(const std::shared_ptr<ActorType>& type) const {
    if (!type) {
        TRACE("Error: getActorsOfType was passed a null type");
        return {};
    }
    if (!actors) return {};
    auto it = actors->actorsOfType.find(type->ID);
    // The caller gets a copy, so it may create or remove actors while going through it. Recycled
    // actors stay in this list, so a caller that wants those in play must test the flag.
    return it == actors->actorsOfType.end() ? std::vector<ActorPtr>{} : it->second;
}

const std::vector<ActorPtr>* Engine::getRecycledActorsOfType(const std::shared_ptr<ActorType>& type) const {
    if (!type || !actors) return nullptr;
    auto it = actors->recycledActorsOfType.find(type->ID);
    // The pointer leads into the table itself and must not be kept past cleanupActors. The list
    // holds actors in play as well as recycled ones.
    return it == actors->recycledActorsOfType.end() ? nullptr : &it->second;
}

std::shared_ptr<Group> Engine::getGroup(int ID, const models::physics::BodyOwner* actor) const {
    if (!actors) return nullptr;
    // INHERIT_ID is replaced only when an actor is given. Without one it is looked up like any
    // other ID.
    if (ID == models::physics::INHERIT_ID && actor) ID = actor->ownerGroupID();
    auto it = actors->groups.find(ID);
    return it == actors->groups.end() ? nullptr : it->second;
}

std::shared_ptr<Group> Engine::getGroupByName(const std::string& name) const {
    if (actors) {
        auto it = actors->reverseGroups.find(name);
        if (it != actors->reverseGroups.end()) return it->second;
    }
    // An unknown name, or a scene without tables, falls back to the group under ACTOR_ID. The
    // result is still null if there is no such group.
    return getGroup(models::physics::ACTOR_ID);
}

// ---- recycling ----

void Engine::recycleActor(const ActorPtr& actor) {
    // A second call must do nothing, or recycledCount would rise twice for one free actor.
    if (!actor || actor->recycled || actor->destroyed) return;
    // An actor that died has been heard dying already.
    if (!actor->dying) actor->runDeathListeners();

    if (actor->isHUD) actor->unanchorFromScreen();
    if (actor->alwaysSimulate) actor->makeSometimesSimulate(false);
    actor->firstMove = false;
    actor->setXY(1000000, 1000000, false, true);
    // stepActors tests colX and colY against the screen, so they are moved away together with the
    // position. A direct write to them is followed by noteBoxChanged, here and on reuse.
    actor->colX = actor->colY = 1000000;
    actor->noteBoxChanged();
    actor->recycled = true;
    actor->killLeaveScreen = false;
    actor->lastScreenState = false;
    actor->cancelTweens();
    actor->clearFilters();
    actor->resetBlendMode();
    actor->setAlpha(1);
    actor->realScaleX = actor->realScaleY = 1;
    actor->switchToDefaultAnimation();
    actor->disableActorDrawing();
    actor->removeAttachedImages();
    // The body's contacts end; the body is disabled but kept for the actor's reuse.
    if (actor->onBody()) actor->disableBody();
    actor->removeAllListeners();
    actor->resetListeners();
    // Leaving the HUD layer also clears isHUD and cachedLayer. The actor then has no layer until
    // it is placed again on reuse.
    removeActorFromLayer(*actor, actor->getLayer());
    actor->xSpeed = actor->ySpeed = actor->rSpeed = 0;
    actor->continuousCollision = false;
    // Its tasks end with its life here: none of them runs for a reused actor.
    std::erase_if(tasks, [&](const TimedTaskPtr& t) {
        if (!t->boundTo(actor.get())) return false;
        // The task is marked done as well as dropped from the list, so it reads as finished
        // through any other pointer to it.
        t->done = true;
        return true;
    });
    if (actors) {
        // The entry is removed only if it is this very actor's, so that another one under the same
        // ID stays. The actor keeps its ID and returns under it.
        if (actors->allActors.get(actor->ID) == actor) actors->allActors.remove(actor->ID);
        // recycledCount follows the number of pool entries with the recycled flag set. It goes up
        // here and down on reuse or removal.
        if (actor->type) ++actors->recycledCount[actor->type->ID];
    }
}

ActorPtr Engine::getRecycledActorOfTypeOnLayer(const std::shared_ptr<ActorType>& type, int layerID, double x,
                                               double y) {
    // A null type also goes this way: createActorOfType reports it and returns null.
    if (!type || !actors) return createActorOfType(type, x, y, layerID);
    std::vector<ActorPtr>& pool = actors->recycledActorsOfType[type->ID];
    int32_t& recycled = actors->recycledCount[type->ID];
    ActorPtr actor;
    // The count spares a search of the pool when nothing is free: five actors in play and a count
    // of 0 lead straight to a new actor.
    if (recycled > 0) {
        auto it = std::find_if(pool.begin(), pool.end(), [](const ActorPtr& a) { return a->recycled; });
        if (it != pool.end()) actor = *it;
    }
    if (!actor) return createActorOfType(type, x, y, layerID);
    // The count drops and the recycled flag is cleared before any script or listener runs. Those
    // may ask for another actor of this type and must not be handed this one.
    --recycled;

    actor->createTime = now();
    actors->allActors.put(actor->ID, actor);
    // The marks of the last life have to go: stepActors skips a dead or recycled actor, and
    // actorPass removes a dead or dying one.
    actor->dead = actor->dying = actor->recycled = actor->killLeaveScreen = false;
    actor->switchToDefaultAnimation();
    if (actor->customizedBehaviors) {
        // Its placement's own behaviours give way to its type's.
        actor->customizedBehaviors = false;
        actor->behaviorValues = type->behaviorValues;
        actor->behaviors = newBehaviorSet();
        initBehaviors(*actor->behaviors, actor->behaviorValues, BehaviorParent{this, actor.get()}, false);
    } else {
        actor->enableAllBehaviors();
    }
    // A new map rather than a cleared one: values from the earlier life are gone for this actor,
    // and anyone still holding the old map is not affected.
    actor->registry = std::make_shared<base::ValueMap>();
    if (actor->onBody()) actor->enableBody();
    actor->enableActorDrawing();
    actor->setXY(x, y, false, true);
    if (actor->onBody()) {
        actor->colX = x;
        actor->colY = y;
        actor->noteBoxChanged();
    }
    actor->setAngle(0, false);
    actor->setIgnoreGravity(actor->defaultGravity);
    actor->setAlpha(1);
    actor->realScaleX = actor->realScaleY = 1;
    // recycleActor turned continuous collision off, so the setting is read again from the body
    // definition.
    if (actor->bodyDef) actor->continuousCollision = actor->bodyDef->bullet;
    actor->updateDrawingMatrix(true);
    // The actor is on its layer before its scripts start, so they can already rely on it.
    placeActorOnLayer(*actor, layerID);
    actor->initScripts();
    runCreatedListeners(actor);
    return actor;
}

ActorPtr Engine::getRecycledActorOfType(const std::shared_ptr<ActorType>& type, double x, double y, int layerOrder) {
    std::shared_ptr<models::scene::RegularLayer> layer = getLayerByOrder(layerOrder);
    // This method takes a layer's order, while the pool and creation work with layer IDs. An order
    // without a layer is passed on as ID -1.
    ActorPtr actor = getRecycledActorOfTypeOnLayer(type, layer ? layer->ID : -1, x, y);
    // An actor made while the engine is paused must stand still like the others, so it is paused
    // at once.
    if (actor && paused) {
        actor->updateDrawingMatrix();
        actor->pause();
    }
    return actor;
}

// The reference must not be to an element of the pool or of the list by type: both are erased from
// below while `actor` is still in use. optimizePool and actorPass pass pointers from lists of
// their own.
void Engine::removeActor(const ActorPtr& actor) {
    if (!actor) return;
    if (actors && actors->allActors.get(actor->ID) == actor) actors->allActors.remove(actor->ID);
    // Layer and group are left before destroy, while the actor can still be asked for both.
    removeActorFromLayer(*actor, actor->getLayer());
    if (auto group = getGroup(actor->getGroupID(), actor.get())) group->removeChild(actor.get());
    actor->destroy();
    if (!actors || !actor->type) return;
    if (actor->typeID != -1) {
        auto it = actors->actorsOfType.find(actor->typeID);
        if (it != actors->actorsOfType.end()) removeFirst(it->second, actor.get());
    }
    // A removed actor is never handed out again: it leaves its pool.
    auto pool = actors->recycledActorsOfType.find(actor->type->ID);
    if (pool != actors->recycledActorsOfType.end()) {
        // The size shows whether the actor really was in the pool. A recycled one in a pool of 3
        // leaves 2 and lowers the count by one; an actor in play leaves the count alone.
        const std::size_t before = pool->second.size();
        removeFirst(pool->second, actor.get());
        if (actor->recycled && pool->second.size() < before) --actors->recycledCount[actor->type->ID];
    }
}

void Engine::optimizePool() {
    if (!actors) return;
    // The free actors are gathered first, because removeActor erases from the very pools being
    // walked.
    std::vector<ActorPtr> gone;
    for (const auto& [id, pool] : actors->recycledActorsOfType)
        for (const ActorPtr& a : pool)
            if (a->recycled) gone.push_back(a);
    for (const ActorPtr& a : gone) removeActor(a);
}

// ---- layers ----

void Engine::placeActorOnLayer(Actor& actor, int layerID) {
    // Only a layer of the wrong kind is replaced by the top layer. If the lookup gives null,
    // moveActorToLayer does nothing and the actor stays where it is.
    std::shared_ptr<models::scene::RegularLayer> found = getLayerById(layerID);
    auto layer = std::dynamic_pointer_cast<models::scene::Layer>(found);
    if (found && !layer) {
        // A background layer holds no actors: the actor would be lost.
        TRACE("Layer ID \"" + std::to_string(layerID) + "\" is not a layer of actors");
        TRACE("Assuming top layer");
        layer = topLayer;
    }
    moveActorToLayer(actor, layer);
}

void Engine::moveActorToLayer(Actor& actor, const std::shared_ptr<models::scene::Layer>& layer) {
    std::shared_ptr<models::scene::Layer> old = actor.getLayer();
    // A null target means no move. sendBackward and bringForward rely on this when there is no
    // further layer.
    if (!layer || layer == old) return;
    // The drawing matrix is only marked stale when the scroll factors differ or there was no layer
    // before; actorPass then rebuilds it.
    if (!old || old->scrollFactorX != layer->scrollFactorX || old->scrollFactorY != layer->scrollFactorY)
        actor.updateMatrix = true;
    if (layer == hudLayer) {
        // On the HUD the body stays active wherever the camera is.
        if (actor.onBody()) models::physics::PhysicsWorld::setAlwaysActive(actor.body, true);
        actor.isHUD = true;
        actor.cachedLayer = old;
    }
    // The old layer must be left while actor.layer still names it, since removeActorFromLayer
    // refuses any other layer. It clears the HUD marks only when the HUD is the one left, so those
    // set just above survive.
    removeActorFromLayer(actor, old);
    layer->actorContainer->addChild(actor.self());
    actor.layer = layer;
}

void Engine::removeActorFromLayer(Actor& actor, const std::shared_ptr<models::scene::Layer>& layer) {
    if (!layer || layer != actor.getLayer()) return;
    if (layer == hudLayer) {
        // Off the HUD, the body is kept active only if the actor itself asks to be always
        // simulated.
        if (actor.onBody()) models::physics::PhysicsWorld::setAlwaysActive(actor.body, actor.alwaysSimulate);
        actor.isHUD = false;
        actor.cachedLayer.reset();
    }
    if (layer->actorContainer->getChildIndex(&actor) >= 0) {
        layer->actorContainer->removeChild(&actor);
        actor.layer.reset();
    }
}

void Engine::sendToBack(Actor& actor) {
    if (!actor.isHUD) moveActorToLayer(actor, bottomLayer);
}

void Engine::bringToFront(Actor& actor) {
    if (!actor.isHUD) moveActorToLayer(actor, topLayer);
}

namespace {

// The nearest actor layer from the order `from` on, stepping by `step`,
// until an order holds no layer.
std::shared_ptr<models::scene::Layer> nearestActorLayer(
    const std::map<int32_t, std::shared_ptr<models::scene::RegularLayer>>& layersToDraw, int32_t from, int32_t step) {
    // The orders must follow without a gap. With actor layers at 0 and 2 and a background at 1,
    // going back from 2 skips 1 and gives 0. With nothing at 1 the result is null.
    for (int32_t k = from;; k += step) {
        auto it = layersToDraw.find(k);
        if (it == layersToDraw.end()) return nullptr;
        if (auto l = std::dynamic_pointer_cast<models::scene::Layer>(it->second)) return l;
    }
}

}  // namespace

void Engine::sendBackward(Actor& actor) {
    auto layer = actor.getLayer();
    if (actor.isHUD || !layer) return;
    moveActorToLayer(actor, nearestActorLayer(layersToDraw, layer->order - 1, -1));
}

void Engine::bringForward(Actor& actor) {
    auto layer = actor.getLayer();
    if (actor.isHUD || !layer) return;
    moveActorToLayer(actor, nearestActorLayer(layersToDraw, layer->order + 1, 1));
}

// ---- the scene's actors ----

void Engine::makeActorTables() {
    actors = std::make_unique<SceneActors>();
    if (services_.readsData) {
        useGameCollisionRules();
        for (const models::GroupDef& def : data::GameModel::get().groups) {
            auto group = std::make_shared<Group>(def.ID, def.name);
            actors->groups[def.ID] = group;
            // If two groups share a name, the later one is found by name, while both stay
            // reachable by ID.
            actors->reverseGroups[def.name] = group;
        }
    }
    // The regions' group is made even when no data is read. Coming last, it replaces a group from
    // the data with the same ID or name.
    auto regions = std::make_shared<Group>(data::GameModel::REGION_ID, "Regions");
    actors->groups[regions->ID] = regions;
    actors->reverseGroups[regions->name] = regions;
}

void Engine::loadActors() {
    if (!scene) return;
    // The keys are the addresses of the actors as display objects, the form in which the sort sees
    // them. The map serves this one load only.
    std::map<const platform::display::DisplayObject*, int32_t> orderInLayer;
    for (const auto& [key, instance] : scene->actors) {
        if (!instance) continue;
        ActorPtr actor = createActor(*instance);
        // makeActorTables must have run before. The actors wait in this list for startSceneActors,
        // so no placement's script starts until all the placed actors exist.
        actors->actorsToCreate.push_back(actor);
        orderInLayer[actor.get()] = instance->orderInLayer;
    }
    // Each layer's actors in the order of their placements' order in layer.
    // The data may repeat an order or leave gaps: the sort is stable, so
    // equal orders keep the order the actors were made in, and it ends.
    auto key = [&](const platform::display::DisplayObject& o) {
        auto it = orderInLayer.find(&o);
        // A child that came from no placement sorts to the end. Orders 2, 0, 2 come out as 0 and
        // then the two 2s as they were made.
        return it == orderInLayer.end() ? std::numeric_limits<int32_t>::max() : it->second;
    };
    for (const auto& layer : interactiveLayers)
        layer->actorContainer->sortChildren([&](const platform::display::DisplayObject& a,
                                                const platform::display::DisplayObject& b) { return key(a) < key(b); });
}

void Engine::loadDeferredActors() {
    std::vector<models::scene::DeferredActor> queued;
    // The queue is emptied before anything is created, so a script that queues another actor
    // during this loop adds it for the following scene and does not disturb the walk.
    queued.swap(actorsToCreateInNextScene);
    for (const auto& d : queued) createActorOfType(d.type, d.x, d.y, d.layer);
}

void Engine::startSceneActors() {
    std::vector<ActorPtr> created;
    // Taking the list over means each waiting actor is started once; a second call finds it empty.
    // Scripts may also add to the list without disturbing this loop.
    created.swap(actors->actorsToCreate);
    // The minimal mode never starts an actor's behaviours: a game that gives
    // some hears it once, not once an actor.
    bool told = false;
    for (const ActorPtr& a : created) {
        if (!told && a->physicsMode == PhysicsMode::MINIMAL_PHYSICS && a->behaviorValues &&
            !a->behaviorValues->empty()) {
            TRACE("behaviours do not run on actors in the minimal mode");
            told = true;
        }
        a->initScripts();
    }
}

void Engine::cleanupActors() {
    if (camera) camera->destroy();
    camera.reset();
    if (!actors) return;
    // This list only refers to the actors; they are destroyed through the pools and the ID table
    // below.
    for (auto& [id, list] : actors->actorsOfType) list.clear();
    for (auto& [id, pool] : actors->recycledActorsOfType) {
        for (const ActorPtr& a : pool)
            if (!a->destroyed) a->destroy();
        pool.clear();
    }
    // Actors without a type are in no pool, so the table is what reaches them.
    actors->allActors.walk([](Actor& a) { a.destroy(); });
    actors->allActors.clear();
    actors.reset();
}

// ---- each step and frame ----

void Engine::stepActors(double elapsed) {
    if (!actors) return;
    const bool rigidWorld = physics && physics->world;
    actors->allActors.walk([&](Actor& a) {
        if (a.dead || a.recycled) return;
        // In the physics world a rigid-body actor lives by its body: without
        // one it is not stepped, and one outside the active area is off screen.
        const bool rigid = rigidWorld && a.physicsMode == PhysicsMode::NORMAL_PHYSICS;
        // An actor that is not a rigid body counts as active here, so only the screen test decides
        // for it.
        const bool active = !rigid || (a.body && a.body->IsEnabled());
        const bool onScreen = active && boxOnScreen(a.colX, a.colY, a.cacheWidth, a.cacheHeight);
        a.isOnScreenCache = onScreen || a.isHUD;
        if (rigid && !a.body) return;
        // Recycling takes the actor out of the table during this walk. Leaving the active area
        // counts as leaving the screen for a rigid body.
        if (a.killLeaveScreen && !onScreen)
            recycleActor(a.self());
        else if ((rigid ? active : onScreen) || a.alwaysSimulate || a.isHUD)
            a.innerUpdate(elapsed, false);
        // An actor that died in this step is noted once, since the test at the top skips it from
        // the next step on.
        if (a.dead) actors->disableCollisionList.push_back(a.self());
    });
}

void Engine::actorPass() {
    actorsMayDraw_ = false;
    if (!actors) return;
    // Most actors only need their drawing matrix, which touches nothing but
    // the actor: in a large table that is done side by side. The actors that
    // leave are removed after, one by one in ID order, since a removal may
    // run an actor's own code.
    ActorTable& table = actors->allActors;
    // A table of 10000 gives 9 parts, and one of 100000 would give 97 and is held to 64.
    // kSideBySideActors must not be below 1024, or a table could divide to 0 parts.
    const std::size_t parts = table.size() >= kSideBySideActors ? std::min<std::size_t>(64, table.size() / 1024) : 1;
    struct Part {
        std::vector<ActorPtr> leaving;
        bool draws = false;
    };
    std::vector<Part> found(parts);
    auto pass = [&](std::size_t part) {
        // Each part writes only to its own entry, and `found` is not resized while they run, so
        // the parts need no lock.
        Part& p = found[part];
        table.walkPart(part, parts, [&](Actor& a) {
            if (a.dead || a.dying) {
                p.leaving.push_back(a.self());
                return;
            }
            if (!a.whenDrawingListeners.empty()) p.draws = true;
            if (a.updateMatrix || a.resetOrigin) {
                a.updateDrawingMatrix(true);
                a.updateMatrix = a.resetOrigin = false;
            } else if (a.smoothMove && (a.drawX != a.realX || a.drawY != a.realY)) {
                // An actor that moves smoothly is redone until its drawn position has reached its
                // real one.
                a.updateDrawingMatrix(true);
            }
        });
    };
    if (parts > 1) {
        // The threads are made when a large table first needs them and are kept for later frames.
        if (!sideBySide_)
            sideBySide_ = std::make_unique<platform::render::ThreadPool>(platform::render::ThreadPool::defaultSize());
        sideBySide_->run(int(parts), [&](int part, int) { pass(std::size_t(part)); });
    } else {
        pass(0);
    }
    for (const Part& p : found) {
        // Leaving actors count as well: their listeners were not looked at in the pass. drawActors
        // relies on this flag, so actorPass has to run before it.
        actorsMayDraw_ = actorsMayDraw_ || p.draws || !p.leaving.empty();
        for (const ActorPtr& a : p.leaving) removeActor(a);
    }
}

void Engine::drawActors() {
    if (!actors || !actorsMayDraw_) return;
    actors->allActors.walkState([&](Actor& a) {
        if (a.whenDrawingListeners.empty()) return;
        std::shared_ptr<models::scene::Layer> layer = a.getLayer();
        if (!layer) return;
        // The context must point at the layer's overlay before it is moved to the actor and its
        // settings are reset, so that the listeners draw there.
        gContext->graphics = &layer->overlay->graphics();
        gContext->translateToActor(a.self());
        gContext->resetGraphicsSettings();
        invokeListeners4(a.whenDrawingListeners, g, 0.0, 0.0);
    });
}

void Engine::reloadSpriteActors(int spriteID, int animID) {
    if (!actors) return;
    actors->allActors.walk([&](Actor& a) {
        // The sprite is matched through the type, so an actor without one is passed over.
        if (!a.dead && !a.recycled && a.type && a.type->spriteID == spriteID) a.reloadAnimationGraphics(animID);
    });
}

}  // namespace trelvox::engine
