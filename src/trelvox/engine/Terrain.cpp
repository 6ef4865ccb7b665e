/*
 * Builds the body of a solid region and hangs its collision fixtures on it. The constructor and
 * the resize hook take their fixtures from one recipe, so a resized region keeps its density,
 * friction and lack of bounce.
 */
#include "trelvox/engine/Terrain.h"

namespace trelvox::engine {

using models::physics::PhysicsWorld;

namespace {

b2FixtureDef solid(const b2Shape& shape) {
    b2FixtureDef d;
    // Only the address is stored, so the shape must live until the fixture is created; Box2D
    // clones it then.
    d.shape = &shape;
    d.density = 0.1f;
    d.friction = 1.0f;
    d.restitution = 0.0f;
    return d;
}

}  // namespace

Terrain::Terrain(PhysicsWorld& world, double x, double y, const ShapeList& shapes, int32_t groupID, int32_t fillColor)
    : RegionBase(Kind::Terrain, groupID), fillColor(fillColor) {
    name = "Terrain";
    copy = shapes.empty() ? nullptr : shapes.front();
    makeBody(world, x, y, copy.get(), true, false);
    b2Body* b = body();
    b->SetSleepingAllowed(true);
    b->SetAwake(false);
    PhysicsWorld::setIgnoreGravity(b, true);
    // A polygon's first shape thus has two fixtures: the body's own and this one.
    measure(shapes, [&](const b2Shape& s) { world.createFixture(b, solid(s), groupID, this); });
}

b2FixtureDef Terrain::resizedFixture(const b2Shape& shape) const { return solid(shape); }

}  // namespace trelvox::engine
