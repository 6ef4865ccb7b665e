/*
 * Routes the begin and end of contacts to the actors and regions concerned. beginContact draws a
 * key and stores it with the world, and endContact reads it back to find the same table entries.
 * Both sort the two owners by the same tests, which must stay alike, or an end would look in a
 * table the begin never filled.
 */
#include "trelvox/models/physics/ContactListener.h"

#include "trelvox/models/actor/Collision.h"
#include "trelvox/models/physics/ContactBookkeeping.h"
#include "trelvox/models/physics/PhysicsWorld.h"

namespace trelvox::models::physics {

namespace {

bool isRegion(const BodyOwner* o) { return o && o->isRegionOwner(); }
bool isTerrain(const BodyOwner* o) { return o && o->isTerrainOwner(); }

// The region whose contact with an actor this is: fixture A's owner when it
// is a region, else fixture B's when it is one.
const BodyOwner* regionOf(const b2Contact* c) {
    const BodyOwner* a = PhysicsWorld::ownerOf(c->GetFixtureA());
    if (isRegion(a)) return a;
    const BodyOwner* b = PhysicsWorld::ownerOf(c->GetFixtureB());
    return isRegion(b) ? b : nullptr;
}

// The actor leaves the region only when none of its other region contacts belongs to it, but a
// recycled actor leaves at once. Without tables there is nothing to search, so it leaves too.
void endRegionContact(BodyOwner& region, BodyOwner* actor, int32_t key) {
    if (!actor) return;
    ContactTables* t = actor->contactTables();
    if (t) {
        // This key must go before the search, or the ending contact would count as a remaining
        // one.
        ContactBookkeeping::removeRegionContact(t, key);
        // Still in the region through another fixture pair?
        for (const auto& [k, other] : t->regionContacts)
            if (regionOf(other) == &region) {
                if (!actor->isRecycled()) return;
                break;
            }
    }
    region.removeActor(*actor);
}

}  // namespace

void B2ContactListener::beginContact(PhysicsWorld& world, b2Contact* contact) {
    const int32_t key = KEY_LOCK;
    // The sum is done unsigned to avoid signed overflow: 2147483647 is followed by -2147483648.
    KEY_LOCK = int32_t(uint32_t(KEY_LOCK) + 1u);
    world.setContactKey(contact, key);
    BodyOwner* a1 = PhysicsWorld::ownerOf(contact->GetFixtureA());
    BodyOwner* a2 = PhysicsWorld::ownerOf(contact->GetFixtureB());
    // An actor in a region; a terrain piece never enters one.
    BodyOwner* region = nullptr;
    BodyOwner* actor = nullptr;
    if (isRegion(a1) && !isRegion(a2) && !isTerrain(a2)) {
        region = a1;
        actor = a2;
    } else if (isRegion(a2) && !isRegion(a1) && !isTerrain(a1)) {
        region = a2;
        actor = a1;
    }
    if (region) {
        if (!actor) return;
        region->addActor(*actor);
        ContactBookkeeping::addRegionContact(actor->contactTables(), key, contact);
        return;
    }
    // Both owners file the contact under the same key, each in its own tables. A side without an
    // owner is passed over.
    for (BodyOwner* o : {a1, a2})
        if (o) ContactBookkeeping::addContact(o->contactTables(), key, contact);
}

void B2ContactListener::endContact(PhysicsWorld& world, b2Contact* contact) {
    const int32_t key = world.contactKey(contact);
    BodyOwner* a1 = PhysicsWorld::ownerOf(contact->GetFixtureA());
    BodyOwner* a2 = PhysicsWorld::ownerOf(contact->GetFixtureB());
    if (isRegion(a1) && !isRegion(a2) && !isTerrain(a2)) return endRegionContact(*a1, a2, key);
    if (isRegion(a2) && !isRegion(a1) && !isTerrain(a1)) return endRegionContact(*a2, a1, key);
    for (BodyOwner* o : {a1, a2})
        if (o) ContactBookkeeping::removeContact(o->contactTables(), key);
}

void B2ContactListener::preSolve(b2Contact* contact) { actor::Collision::preSolve(contact); }

void B2ContactListener::endContacts(PhysicsWorld& world, b2Body* body) {
    if (!body) return;
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) endContact(world, ce->contact);
}

}  // namespace trelvox::models::physics
