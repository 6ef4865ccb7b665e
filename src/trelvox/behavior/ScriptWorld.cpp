// The scripting API's statics for actors, actor types, groups, regions and
// the physics world, and the group of one side of a collision.
#include "trelvox/base/Trace.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/EnginePhysics.h"
#include "trelvox/data/Data.h"
#include "trelvox/models/actor/Collision.h"
#include "trelvox/models/scene/Layers.h"

namespace trelvox::behavior {

namespace {

using models::physics::PhysicsWorld;

// Null both without an engine and when the engine has no physics, so callers need one test before
// they touch regions or the world.
eng::EnginePhysics* physics() { return Script::engine ? Script::engine->physics.get() : nullptr; }

// Remembers what a creation gave, none included.
eng::ActorPtr created(eng::ActorPtr actor) {
    // A null actor is stored as an empty value over the earlier one, so after a failed creation a
    // script doesn't get the previous actor back.
    Script::lastCreatedActor = actor ? base::Value(actor) : base::Value();
    return actor;
}

// The same rule as created: a null region empties lastCreatedRegion, and the region is returned
// unchanged so that callers can wrap their return value in this.
Script::RegionPtr remembered(Script::RegionPtr region) {
    Script::lastCreatedRegion = region ? base::Value(base::ObjectRef(region)) : base::Value();
    return region;
}

// Gives null for a null resource and for one of another kind, such as a sprite or font whose ID
// was passed.
Script::ActorTypePtr asActorType(const std::shared_ptr<models::Resource>& r) {
    return std::dynamic_pointer_cast<models::actor::ActorType>(r);
}

}  // namespace

// ---- actors and actor types ----

eng::ActorPtr Script::getLastCreatedActor() { return lastCreatedActor.as<eng::Actor>(); }

// Without an engine the null still goes through created, so the last created actor is cleared in
// that case too.
eng::ActorPtr Script::createActor(const ActorTypePtr& type, double x, double y, int layerID) {
    return created(engine ? engine->createActorOfType(type, x, y, layerID) : nullptr);
}

eng::ActorPtr Script::createRecycledActor(const ActorTypePtr& type, double x, double y, int layerConst) {
    return created(engine ? engine->getRecycledActorOfType(type, x, y, layerConst) : nullptr);
}

// The engine takes the layer's ID before the coordinates here, while createRecycledActor passes
// its layer last; keep the two orders apart.
eng::ActorPtr Script::createRecycledActorOnLayer(const ActorTypePtr& type, double x, double y,
                                                 const models::scene::RegularLayer& layer) {
    return created(engine ? engine->getRecycledActorOfTypeOnLayer(type, layer.ID, x, y) : nullptr);
}

void Script::recycleActor(const eng::ActorPtr& actor) {
    if (engine) engine->recycleActor(actor);
}

// The actor isn't made in this call, so nothing is returned and lastCreatedActor keeps its value.
void Script::createActorInNextScene(const ActorTypePtr& type, double x, double y, int layerID) {
    if (engine) engine->createActorInNextScene(type, x, y, layerID);
}

// Data::get would load the game data if there were none, hence the test first. Sprites are stored
// under "Sprite_" and their name, so a sprite sharing the actor type's name doesn't get in the
// way.
Script::ActorTypePtr Script::getActorTypeByName(const std::string& typeName) {
    if (!data::Data::exists()) return nullptr;
    return asActorType(data::Data::get().resourceMap.get(typeName));
}

Script::ActorTypePtr Script::getActorType(int actorTypeID) {
    if (!data::Data::exists()) return nullptr;
    return asActorType(data::Data::get().resources.get(actorTypeID));
}

std::vector<Script::ActorTypePtr> Script::getAllActorTypes() {
    return data::Data::exists() ? data::Data::get().getAllActorTypes() : std::vector<ActorTypePtr>{};
}

std::vector<eng::ActorPtr> Script::getActorsOfType(const ActorTypePtr& type) {
    return engine ? engine->getActorsOfType(type) : std::vector<eng::ActorPtr>{};
}

eng::ActorPtr Script::getActor(int actorID) { return engine ? engine->getActor(actorID) : nullptr; }

std::shared_ptr<eng::Group> Script::getActorGroup(int groupID) { return engine ? engine->getGroup(groupID) : nullptr; }

std::shared_ptr<eng::Group> Script::getGroupByName(const std::string& groupName) {
    return engine ? engine->getGroupByName(groupName) : nullptr;
}

// ---- regions ----

Script::RegionPtr Script::getLastCreatedRegion() { return lastCreatedRegion.as<eng::Region>(); }

std::vector<Script::RegionPtr> Script::getAllRegions() {
    eng::EnginePhysics* p = physics();
    return p ? p->getAllRegions() : std::vector<RegionPtr>{};
}

Script::RegionPtr Script::getRegion(int regionID) {
    eng::EnginePhysics* p = physics();
    return p ? p->getRegion(regionID) : nullptr;
}

void Script::removeRegion(int regionID) {
    if (eng::EnginePhysics* p = physics()) p->removeRegion(regionID);
}

// Without physics this returns null and clears the last created region.
Script::RegionPtr Script::createBoxRegion(double x, double y, double w, double h) {
    eng::EnginePhysics* p = physics();
    return remembered(p ? p->createBoxRegion(x, y, w, h) : nullptr);
}

Script::RegionPtr Script::createCircularRegion(double x, double y, double r) {
    eng::EnginePhysics* p = physics();
    return remembered(p ? p->createCircularRegion(x, y, r) : nullptr);
}

bool Script::isInRegion(const eng::Actor* actor, const eng::Region* region) {
    eng::EnginePhysics* p = physics();
    return p && p->isInRegion(actor, region);
}

std::vector<eng::ActorPtr> Script::getActorsInRegion(const eng::Region& region) {
    eng::EnginePhysics* p = physics();
    return p ? p->getActorsInRegion(region) : std::vector<eng::ActorPtr>{};
}

// ---- the physics world ----

void Script::setGravity(double x, double y) {
    if (eng::EnginePhysics* p = physics()) p->setGravity(x, y);
}

// With a live world the answer is the world's. Otherwise it is the engine's gravityX and gravityY
// narrowed to float, or (0, 0) with no engine. The return is by value, so a caller can change its
// result without touching dummyVec.
b2Vec2 Script::getGravity() {
    eng::EnginePhysics* p = physics();
    if (p && p->world) return p->getGravity();
    dummyVec.Set(float(engine ? engine->gravityX : 0), float(engine ? engine->gravityY : 0));
    return dummyVec;
}

void Script::enableContinuousCollisions() {
    if (eng::EnginePhysics* p = physics()) p->enableContinuousCollisions();
}

void Script::makeActorNotPassThroughTerrain(eng::Actor* actor) {
    if (eng::EnginePhysics* p = physics()) p->makeActorNotPassThroughTerrain(actor);
}

void Script::makeActorPassThroughTerrain(eng::Actor* actor) {
    if (eng::EnginePhysics* p = physics()) p->makeActorPassThroughTerrain(actor);
}

// ---- the group of a collision's side ----

std::shared_ptr<eng::Group> Script::internalGetGroup(eng::Actor* actor, const b2Fixture* shape,
                                                     const models::actor::Collision* event) const {
    if (!engine) return nullptr;
    // This is also the ID looked up at the end if the shape inherits its group and its body has no
    // owner.
    int32_t id = models::physics::INHERIT_ID;
    if (Engine::NO_PHYSICS) {
        // No record to read: the actor's own group is the side's.
        if (!event) return actor ? actor->getGroup() : nullptr;
        // An actor that isn't the event's actorA is taken to be the other side. With groupA 3 and
        // groupB 7, actorA gets group 3 and its partner group 7.
        id = event->actorA.lock().get() == actor ? event->groupA : event->groupB;
    } else {
        if (!shape) {
            TRACE("internalGetGroup - Warning - null shape passed in");
            return actor ? actor->getGroup() : nullptr;
        }
        // The shape's own group wins; INHERIT_ID means that the owner of its body decides. A shape
        // marked INHERIT_ID on a body whose owner reports group 5 ends as getGroup(5), while a
        // shape set to 2 stays in group 2.
        id = PhysicsWorld::groupOf(shape);
        if (id == models::physics::INHERIT_ID) {
            if (const models::physics::BodyOwner* owner = PhysicsWorld::ownerOf(shape->GetBody()))
                id = owner->ownerGroupID();
            else
                TRACE("internalGetGroup - Warning - shape inherits groupID from actor but is not attached to a body");
        }
    }
    return engine->getGroup(id);
}

}  // namespace trelvox::behavior
