#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

namespace trelvox::models::physics {

// Row a, entry b: groups a and b collide (the game model's table).
using CollisionMap = std::vector<std::vector<bool>>;

// The engine's contact filter: only the collision groups of the two fixtures
// decide, never Box2D's filter data, and sensors follow the same rule.
class B2ContactFilter {
public:
    explicit B2ContactFilter(const CollisionMap* collisionMap = nullptr) : map_(collisionMap) {}

    // Whether the two fixtures may make a contact: each fixture's group, or
    // its body's for INHERIT_ID, put to the group rule.
    bool shouldCollide(const b2Fixture* fixtureA, const b2Fixture* fixtureB) const;
    // True without a fixture to compare with; otherwise the group rule.
    bool rayCollide(const b2Fixture* userData, const b2Fixture* fixture) const;

    // The group rule: -1 meets nothing; a region meets everything but
    // terrain; other groups by the table, row a and column b.
    static bool groupsCollide(int32_t a, int32_t b, const CollisionMap* map);
    // A fixture's group after inheriting its body's.
    static int32_t effectiveGroup(const b2Fixture* fixture);

private:
    const CollisionMap* map_;
};

}  // namespace trelvox::models::physics
