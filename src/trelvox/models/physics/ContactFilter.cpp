#include "trelvox/models/physics/ContactFilter.h"

#include "trelvox/models/physics/PhysicsWorld.h"

namespace trelvox::models::physics {

int32_t B2ContactFilter::effectiveGroup(const b2Fixture* fixture) {
    int32_t g = PhysicsWorld::groupOf(fixture);
    // One step only: a body's group is taken as it is.
    return g == INHERIT_ID ? PhysicsWorld::groupOf(fixture->GetBody()) : g;
}

bool B2ContactFilter::groupsCollide(int32_t a, int32_t b, const CollisionMap* map) {
    if (a == -1 || b == -1) return false;
    if (a == REGION_ID || b == REGION_ID) return a != TERRAIN_ID && b != TERRAIN_ID;
    // A row the table does not have cannot come from the data; it meets nothing.
    if (!map || a < 0 || std::size_t(a) >= map->size()) return false;
    const std::vector<bool>& row = (*map)[std::size_t(a)];
    if (b < 0 || std::size_t(b) >= row.size()) return false;
    return row[std::size_t(b)];
}

bool B2ContactFilter::shouldCollide(const b2Fixture* fixtureA, const b2Fixture* fixtureB) const {
    return groupsCollide(effectiveGroup(fixtureA), effectiveGroup(fixtureB), map_);
}

bool B2ContactFilter::rayCollide(const b2Fixture* userData, const b2Fixture* fixture) const {
    return !userData || shouldCollide(userData, fixture);
}

}  // namespace trelvox::models::physics
