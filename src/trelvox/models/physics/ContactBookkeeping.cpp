/*
 * Keeps an actor's tables of contacts and turns them into collision records. Contacts come and go
 * one at a time by key; handleCollisions then walks the contact table, has newRecord make a record
 * for a key without one or describe refresh the known one, and passes the records on. Points are
 * borrowed from a pool, so removing a contact or losing a point hands them back. The shared
 * manifold holds its values only until the next describe.
 */
#include "trelvox/models/physics/ContactBookkeeping.h"

#include <algorithm>

#include "trelvox/models/actor/Collision.h"
#include "trelvox/models/physics/PhysicsWorld.h"

namespace trelvox::models::physics {

using actor::Collision;
using actor::CollisionPoint;

namespace {

// Takes points from the back, so that pop_back drops only the handle left after the move.
void freePoints(Collision& record) {
    actor::PointList& points = *record.points;
    while (!points.empty()) {
        CollisionPoint::free(std::move(points.back()));
        points.pop_back();
    }
}

// Either sign is enough. A null owner is judged by its group alone.
bool isTerrainSide(const BodyOwner* o, int32_t group) { return group == TERRAIN_ID || (o && o->isTerrainOwner()); }

}  // namespace

// The count rises without a look at whether the key was there, so it matches the table only while
// each key is added once.
void ContactBookkeeping::addContact(ContactTables* tables, int32_t key, b2Contact* contact) {
    if (!tables) return;
    tables->contacts.set(key, contact);
    ++tables->contactCount;
}

void ContactBookkeeping::removeContact(ContactTables* tables, int32_t key) {
    if (!tables) return;
    if (std::shared_ptr<Collision>* r = tables->collisions.get(key)) {
        // The record is moved out before the removal, because r points into the table. Whoever
        // still shares the record afterwards finds it without points.
        std::shared_ptr<Collision> record = std::move(*r);
        tables->collisions.remove(key);
        --tables->collisionsCount;
        if (record) freePoints(*record);
    }
    // The count falls only when the key was present, so a second end of the same contact changes
    // nothing.
    if (tables->contacts.remove(key)) --tables->contactCount;
}

void ContactBookkeeping::addRegionContact(ContactTables* tables, int32_t key, b2Contact* contact) {
    if (tables) tables->regionContacts.set(key, contact);
}

void ContactBookkeeping::removeRegionContact(ContactTables* tables, int32_t key) {
    if (tables) tables->regionContacts.remove(key);
}

// Builds the record as seen from self. If self owns fixture B, thisShape is fb, otherShape is fa
// and the other actor is A's owner. A side without an owner leaves its reference unset, and
// handleCollisions then delivers nothing for it.
std::shared_ptr<Collision> ContactBookkeeping::newRecord(BodyOwner& self, b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    BodyOwner* a = PhysicsWorld::ownerOf(fa);
    BodyOwner* b = PhysicsWorld::ownerOf(fb);
    const bool selfIsA = a == &self;
    BodyOwner* other = selfIsA ? b : a;

    auto record = std::make_shared<Collision>();
    Collision& c = *record;
    if (other) c.otherActor = other->ownerRef();
    c.otherShape = selfIsA ? fb : fa;
    c.thisActor = self.ownerRef();
    c.thisShape = selfIsA ? fa : fb;
    if (a) c.actorA = a->ownerRef();
    if (b) c.actorB = b->ownerRef();
    // Comes last, since describe reads thisShape and otherShape.
    describe(self, c, contact);
    return record;
}

void ContactBookkeeping::describe(BodyOwner& self, Collision& c, b2Contact* contact) {
    PhysicsWorld::resetManifold(manifold);
    PhysicsWorld::initializeManifold(manifold, contact);
    // Only the manifold's own points are points: one may lie anywhere,
    // x = 0 and y = 0 included.
    const int count = std::min(contact->GetManifold()->pointCount, int(b2_maxManifoldPoints));

    const b2Body* bodyA = contact->GetFixtureA()->GetBody();
    const b2Body* bodyB = contact->GetFixtureB()->GetBody();
    const b2Body* thisBody = c.thisShape->GetBody();
    const b2Body* otherBody = c.otherShape->GetBody();
    const bool thisSensor = c.thisShape->IsSensor();
    // The flags follow the contact as it is now, not as it began.
    c.thisFromTop = c.thisFromLeft = c.thisFromBottom = c.thisFromRight = false;
    c.otherFromTop = c.otherFromLeft = c.otherFromBottom = c.otherFromRight = false;
    // Side flags are only ever set, so over the points they are ORed.
    auto sides = [&](const b2Body* body, float nx, float ny, bool& top, bool& left, bool& bottom, bool& right) {
        // Box2D's normal points from body A to body B, so the signs flip between the two. A normal
        // of (0, 1) sets bottom for A and top for B.
        if (body == bodyA) {
            if (ny > 0) bottom = true;
            if (ny < 0) top = true;
            if (nx < 0) left = true;
            if (nx > 0) right = true;
        } else if (body == bodyB) {
            if (ny < 0) bottom = true;
            if (ny > 0) top = true;
            if (nx > 0) left = true;
            if (nx < 0) right = true;
        }
    };
    actor::PointList& points = *c.points;
    // Points are reused in place and kept counts the valid ones. With two points before and one
    // now, the first is overwritten, kept ends at 1 and the second goes back to the pool.
    std::size_t kept = 0;
    if (!thisSensor) {
        const float nx = manifold.normal.x, ny = manifold.normal.y;
        for (int i = 0; i < count; ++i) {
            const b2Vec2& p = manifold.points[i];
            if (kept < points.size() && points[kept]) {
                CollisionPoint& q = *points[kept];
                q.x = p.x;
                q.y = p.y;
                q.normalX = nx;
                q.normalY = ny;
            } else if (kept < points.size()) {
                points[kept] = CollisionPoint::get(p.x, p.y, nx, ny);
            } else {
                points.push_back(CollisionPoint::get(p.x, p.y, nx, ny));
            }
            ++kept;
            sides(thisBody, nx, ny, c.thisFromTop, c.thisFromLeft, c.thisFromBottom, c.thisFromRight);
            sides(otherBody, nx, ny, c.otherFromTop, c.otherFromLeft, c.otherFromBottom, c.otherFromRight);
        }
    }
    while (points.size() > kept) {
        CollisionPoint::free(std::move(points.back()));
        points.pop_back();
    }

    // The kinds are learnt from the points, or from this side being a sensor
    // (a sensor's contacts have none): a solid side without points learns nothing.
    const bool told = thisSensor || count > 0;
    const BodyOwner* other = told ? PhysicsWorld::ownerOf(c.otherShape) : nullptr;
    if (other) {
        const int32_t g = other->ownerGroupID();
        // An actor here is what is neither region nor terrain. Tile goes by the group and terrain
        // by the owner, so both can be true at once.
        c.thisCollidedWithActor = g != REGION_ID && !isTerrainSide(other, g);
        c.thisCollidedWithTerrain = other->isTerrainOwner();
        c.thisCollidedWithTile = g == TERRAIN_ID;
        const int32_t sg = self.ownerGroupID();
        c.otherCollidedWithActor = sg != REGION_ID && !isTerrainSide(&self, sg);
        c.otherCollidedWithTerrain = self.isTerrainOwner();
        c.otherCollidedWithTile = sg == TERRAIN_ID;
    } else {
        c.thisCollidedWithActor = c.thisCollidedWithTerrain = c.thisCollidedWithTile = false;
        c.otherCollidedWithActor = c.otherCollidedWithTerrain = c.otherCollidedWithTile = false;
    }
    c.thisCollidedWithSensor = told && c.otherShape->IsSensor();
    c.otherCollidedWithSensor = told && thisSensor;
}

void ContactBookkeeping::handleCollisions(BodyOwner& self, const Deliver& deliver) {
    ContactTables* t = self.contactTables();
    if (!t) return;
    if (t->contactCount > 0) {
        for (const auto& [key, contact] : t->contacts) {
            if (std::shared_ptr<Collision>* known = t->collisions.get(key)) {
                if (*known) describe(self, **known, contact);
                continue;
            }
            std::shared_ptr<Collision> record = newRecord(self, contact);
            t->collisions.set(key, std::move(record));
            ++t->collisionsCount;
        }
    }
    if (t->collisionsCount <= 0) return;
    // Listeners may end contacts of this actor, or retire it, during the walk.
    std::vector<int32_t> keys;
    keys.swap(t->scratch);
    // The keys are copied, because a listener that ends a contact changes the table during the
    // walk.
    t->collisions.keys(keys);
    for (int32_t key : keys) {
        // The tables and the record are looked up anew for each key, since an earlier delivery may
        // have removed either.
        t = self.contactTables();
        if (!t) break;
        std::shared_ptr<Collision>* r = t->collisions.get(key);
        if (!r || !*r) continue;
        // This share keeps the record alive even if the listener removes it from the table.
        std::shared_ptr<Collision> record = *r;
        std::shared_ptr<BodyOwner> me = record->thisActor.lock(), other = record->otherActor.lock();
        if (!me || !other || !me->deliversCollisions() || !other->deliversCollisions()) continue;
        deliver(record);
    }
    // The buffer goes back for reuse only if the tables outlived the walk.
    if ((t = self.contactTables())) t->scratch.swap(keys);
}

}  // namespace trelvox::models::physics
