#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/geom/Rectangle.h"
#include "trelvox/base/Value.h"

namespace trelvox::models::collision {
class Mask;
}
namespace trelvox::models::physics {
class BodyOwner;
}

namespace trelvox::models::actor {

// One contact point of a collision: in the rigid-body mode a world point in
// physics units and the contact normal from fixture A towards fixture B.
class CollisionPoint : public base::Object {
public:
    CollisionPoint(double x = 0, double y = 0, double normalX = 0, double normalY = 0)
        : x(x), y(y), normalX(normalX), normalY(normalY) {}
    std::string typeName() const override { return "CollisionPoint"; }

    double x, y, normalX, normalY;

    // The pool of spare points, taken from and given back to its end.
    static inline std::vector<std::shared_ptr<CollisionPoint>> freedCollisionPoints;
    static std::shared_ptr<CollisionPoint> get(double x, double y, double normalX, double normalY);
    // No check for a point given back twice: it is then handed out twice.
    static void free(std::shared_ptr<CollisionPoint> point);
    static void resetStatics();
};

using PointList = std::vector<std::shared_ptr<CollisionPoint>>;

// The record of one collision, seen from one of its two actors ("this"), with
// a link to the record seen from the other. Records refer to actors, fixtures
// and masks without owning them: an actor keeps its records, so a record that
// held its actor would keep both alive.
class Collision : public base::Object, public std::enable_shared_from_this<Collision> {
public:
    Collision();
    std::string typeName() const override { return "Collision"; }

    bool thisFromTop = false, thisFromLeft = false, thisFromBottom = false, thisFromRight = false;
    bool thisCollidedWithActor = false, thisCollidedWithTile = false, thisCollidedWithSensor = false,
         thisCollidedWithTerrain = false;
    bool otherFromTop = false, otherFromLeft = false, otherFromBottom = false, otherFromRight = false;
    bool otherCollidedWithActor = false, otherCollidedWithTile = false, otherCollidedWithSensor = false,
         otherCollidedWithTerrain = false;
    // Shared by the two views of one collision.
    std::shared_ptr<PointList> points;
    std::weak_ptr<physics::BodyOwner> thisActor, otherActor;
    b2Fixture* thisShape = nullptr;
    b2Fixture* otherShape = nullptr;
    std::weak_ptr<physics::BodyOwner> actorA, actorB;
    collision::Mask* maskA = nullptr;
    collision::Mask* maskB = nullptr;
    int32_t groupA = 0, groupB = 0;
    platform::geom::Rectangle bounds;
    bool useBounds = false;
    bool remove = false;
    bool solidCollision = false;
    std::weak_ptr<Collision> linkedCollision;

    // Empties the record for reuse. The points are dropped, not given back to
    // their pool; groupA and groupB keep their values.
    void clear();
    // Fills target with this collision seen from the other actor and links
    // the two; null gives null.
    std::shared_ptr<Collision> switchData(const std::shared_ptr<Collision>& target);

    // The pool of spare records, taken from and given back to its end.
    static inline std::vector<std::shared_ptr<Collision>> recycledCollisions;
    static std::shared_ptr<Collision> get();
    static void recycle(const std::shared_ptr<Collision>& record);

    // The response for a pair of group ids, stored in both directions.
    static inline std::map<int32_t, std::map<int32_t, std::string>> collisionResponses;
    // Each side is an actor type (its group) or a group (its id); anything
    // else counts as -1.
    static void addResponse(const base::Value& a, const base::Value& b, const std::string& response);
    // Disables the contact for this step when its bodies' groups answer "sensor".
    static void preSolve(b2Contact* contact);
    static void resetStatics();

private:
    static int32_t responseGroup(const base::Value& side);
};

}  // namespace trelvox::models::actor
