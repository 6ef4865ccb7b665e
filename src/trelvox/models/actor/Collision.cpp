/*
 * Pools contact points and collision records, mirrors a record for the other actor, and keeps the
 * table of responses between groups. A record taken from get is filled by its user, switchData
 * writes the opposite view into a second record that shares the same points, and recycle empties a
 * record and puts it back. preSolve reads the response table while Box2D handles a contact. Pools
 * and table are static and persist until the resetStatics of their class.
 */
#include "trelvox/models/actor/Collision.h"

#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/actor/Group.h"
#include "trelvox/models/physics/PhysicsWorld.h"

namespace trelvox::models::actor {

// ---- points ----

std::shared_ptr<CollisionPoint> CollisionPoint::get(double x, double y, double normalX, double normalY) {
    if (freedCollisionPoints.empty()) return std::make_shared<CollisionPoint>(x, y, normalX, normalY);
    std::shared_ptr<CollisionPoint> p = std::move(freedCollisionPoints.back());
    freedCollisionPoints.pop_back();
    // All four fields are overwritten, so a reused point carries nothing over from its last use.
    p->x = x;
    p->y = y;
    p->normalX = normalX;
    p->normalY = normalY;
    return p;
}

// The caller must stop using the point once it is given back, since a later get rewrites that same
// object.
void CollisionPoint::free(std::shared_ptr<CollisionPoint> point) {
    if (point) freedCollisionPoints.push_back(std::move(point));
}

void CollisionPoint::resetStatics() { freedCollisionPoints = {}; }

// ---- records ----

Collision::Collision() : points(std::make_shared<PointList>()) { clear(); }

// Empties the point list in place, so a record sharing it loses its points too; recycle detaches a
// shared list first for that reason. The list must exist, which the constructor ensures by
// creating it before calling this.
void Collision::clear() {
    while (!points->empty()) points->pop_back();
    useBounds = remove = solidCollision = false;
    linkedCollision.reset();
    thisFromTop = thisFromLeft = thisFromBottom = thisFromRight = false;
    thisCollidedWithActor = thisCollidedWithTile = thisCollidedWithSensor = thisCollidedWithTerrain = false;
    otherFromTop = otherFromLeft = otherFromBottom = otherFromRight = false;
    otherCollidedWithActor = otherCollidedWithTile = otherCollidedWithSensor = otherCollidedWithTerrain = false;
    thisActor.reset();
    otherActor.reset();
    thisShape = otherShape = nullptr;
    actorA.reset();
    actorB.reset();
    maskA = maskB = nullptr;
    bounds = {};
}

// Target must be a different record: the first assignments would otherwise overwrite values that
// the later ones still read.
std::shared_ptr<Collision> Collision::switchData(const std::shared_ptr<Collision>& target) {
    if (!target) return nullptr;
    Collision& t = *target;
    t.thisActor = otherActor;
    t.thisShape = otherShape;
    t.thisFromTop = otherFromTop;
    t.thisFromLeft = otherFromLeft;
    t.thisFromBottom = otherFromBottom;
    t.thisFromRight = otherFromRight;
    t.thisCollidedWithActor = otherCollidedWithActor;
    t.thisCollidedWithTile = otherCollidedWithTile;
    t.thisCollidedWithSensor = otherCollidedWithSensor;
    t.thisCollidedWithTerrain = otherCollidedWithTerrain;
    t.otherActor = thisActor;
    t.otherShape = thisShape;
    t.otherFromTop = thisFromTop;
    t.otherFromLeft = thisFromLeft;
    t.otherFromBottom = thisFromBottom;
    t.otherFromRight = thisFromRight;
    t.otherCollidedWithActor = thisCollidedWithActor;
    t.otherCollidedWithTile = thisCollidedWithTile;
    t.otherCollidedWithSensor = thisCollidedWithSensor;
    t.otherCollidedWithTerrain = thisCollidedWithTerrain;
    // The A and B sides are copied straight, not swapped: they name the same two parties whichever
    // actor looks at the collision.
    t.actorA = actorA;
    t.actorB = actorB;
    t.maskA = maskA;
    t.maskB = maskB;
    t.groupA = groupA;
    t.groupB = groupB;
    t.useBounds = useBounds;
    t.solidCollision = solidCollision;
    t.points = points;
    // The links are weak both ways, so neither record keeps the other alive. This one works only
    // if a shared_ptr owns the record, as with those from get; otherwise the link is empty.
    t.linkedCollision = weak_from_this();
    linkedCollision = target;
    return target;
}

std::shared_ptr<Collision> Collision::get() {
    if (recycledCollisions.empty()) return std::make_shared<Collision>();
    std::shared_ptr<Collision> c = std::move(recycledCollisions.back());
    recycledCollisions.pop_back();
    return c;
}

// The object goes back into the pool while the caller may still hold it, so the caller must drop
// its reference: a later get hands out the same record.
void Collision::recycle(const std::shared_ptr<Collision>& record) {
    if (!record) return;
    // A record that shares its points with its other view lets go of them
    // first: clearing would empty the other view's list.
    if (record->points.use_count() > 1) record->points = std::make_shared<PointList>();
    record->clear();
    recycledCollisions.push_back(record);
}

// ---- responses ----

int32_t Collision::responseGroup(const base::Value& side) {
    if (auto type = side.as<ActorType>()) return type->groupID;
    if (auto group = side.as<Group>()) return group->ID;
    // An ordinary key in the table, so sides that are neither a type nor a group all share one
    // entry.
    return -1;
}

// Stored both ways because a contact may list its fixtures in either order: "sensor" for groups 3
// and 5 goes under [3][5] and [5][3]. A later call for the same pair replaces the response.
void Collision::addResponse(const base::Value& a, const base::Value& b, const std::string& response) {
    int32_t ga = responseGroup(a), gb = responseGroup(b);
    collisionResponses[ga];
    collisionResponses[gb];
    collisionResponses[ga][gb] = response;
    collisionResponses[gb][ga] = response;
}

// Looks up with find, so unknown groups add no entries, and a pair without a response stays
// enabled. Box2D enables a contact again at each update, so the answer has to be applied every
// time.
void Collision::preSolve(b2Contact* contact) {
    if (collisionResponses.empty()) return;
    auto a = collisionResponses.find(physics::PhysicsWorld::groupOf(contact->GetFixtureA()->GetBody()));
    if (a == collisionResponses.end()) return;
    auto b = a->second.find(physics::PhysicsWorld::groupOf(contact->GetFixtureB()->GetBody()));
    if (b != a->second.end() && b->second == "sensor") contact->SetEnabled(false);
}

// The pool of points is separate and is emptied by CollisionPoint::resetStatics.
void Collision::resetStatics() {
    recycledCollisions = {};
    collisionResponses = {};
}

}  // namespace trelvox::models::actor
