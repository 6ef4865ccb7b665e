/*
 * Places a region by its centre and keeps its pixel size in step with its physics shape. Position
 * calls first ask body(): with a body they convert to and from physics units and go through its
 * PhysicsWorld, without one they work on realX and realY. measure takes the size from the creation
 * shapes, and setRegionSize later swaps the fixtures and writes the region and cache sizes
 * together, which the edge arithmetic in getX and setLocation relies on. destroy ends contacts
 * before the body goes.
 */
#include "trelvox/engine/RegionBase.h"

#include <cmath>

#include "trelvox/engine/Engine.h"
#include "trelvox/models/physics/ContactListener.h"

namespace trelvox::engine {

using models::physics::PhysicsWorld;

namespace {

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
double roundHalfUp(double v) { return std::floor(v + 0.5); }

}  // namespace

// The edge is worked out from the centre on each call. For a cacheWidth of 33 the body branch
// subtracts 16.5, while the other branch subtracts a whole 16 and then currOffset.
double RegionBase::getX(bool rounding) const {
    const double v = body() ? Engine::toPixelUnits(body()->GetPosition().x) - cacheWidth / 2
                            : realX - std::floor(cacheWidth / 2) - currOffset.x;
    return rounding ? roundHalfUp(v) : v;
}

double RegionBase::getY(bool rounding) const {
    const double v = body() ? Engine::toPixelUnits(body()->GetPosition().y) - cacheHeight / 2
                            : realY - std::floor(cacheHeight / 2) - currOffset.y;
    return rounding ? roundHalfUp(v) : v;
}

void RegionBase::setX(double x, bool resetSpeed) {
    if (b2Body* b = body()) {
        bodyWorld()->setPosition(b, b2Vec2(float(Engine::toPhysicalUnits(x)), b->GetPosition().y));
        // Clears the speed on both axes although just one coordinate moves. While the world is
        // locked the velocity stays as it was, even when a reset was asked for.
        if (resetSpeed && !bodyWorld()->isLocked()) b->SetLinearVelocity(b2Vec2(0, 0));
    } else {
        realX = std::floor(cacheWidth / 2) + x + currOffset.x;
    }
}

void RegionBase::setY(double y, bool resetSpeed) {
    if (b2Body* b = body()) {
        bodyWorld()->setPosition(b, b2Vec2(b->GetPosition().x, float(Engine::toPhysicalUnits(y))));
        if (resetSpeed && !bodyWorld()->isLocked()) b->SetLinearVelocity(b2Vec2(0, 0));
    } else {
        realY = std::floor(cacheHeight / 2) + y + currOffset.y;
    }
}

void RegionBase::setXY(double x, double y, bool resetSpeed) {
    if (b2Body* b = body()) {
        // One call moves both axes, so the body is never placed at a mix of the new x and the old
        // y.
        bodyWorld()->setPosition(b, b2Vec2(float(Engine::toPhysicalUnits(x)), float(Engine::toPhysicalUnits(y))));
        if (resetSpeed && !bodyWorld()->isLocked()) b->SetLinearVelocity(b2Vec2(0, 0));
    } else {
        setX(x);
        setY(y);
    }
}

void RegionBase::setLocation(double x, double y) {
    setX(x + regionWidth * 0.5);
    setY(y + regionHeight * 0.5);
}

void RegionBase::follow(const models::physics::BodyOwner& actor) {
    const Placement p = actor.placement();
    // With realX 100 and width 40 a region that has a body gets its centre at 120.
    setX(p.realX + p.width * 0.5);
    setY(p.realY + p.height * 0.5);
}

RegionBase::Placement RegionBase::placement() const {
    if (const b2Body* b = body())
        return {Engine::toPixelUnits(b->GetPosition().x), Engine::toPixelUnits(b->GetPosition().y), cacheWidth,
                cacheHeight};
    return {realX, realY, cacheWidth, cacheHeight};
}

void RegionBase::setRegionSize(double width, double height) {
    const double oldWidth = regionWidth, oldHeight = regionHeight;
    const double w = Engine::toPhysicalUnits(width), h = Engine::toPhysicalUnits(height);
    b2CircleShape circle;
    b2PolygonShape box;
    const b2Shape* shape;
    // A circle takes its radius from the width alone, yet the height is still stored below;
    // setRegionDiameter passes the same value for both.
    if (isCircle) {
        circle.m_radius = float(w * 0.5);
        shape = &circle;
    } else {
        box.SetAsBox(float(w * 0.5), float(h * 0.5));
        shape = &box;
    }
    b2Body* b = body();
    if (b && b->GetFixtureList()) {
        // The loop takes the head of the fixture list until none is left, so it ends only if
        // destroyFixture unlinks the fixture at once.
        PhysicsWorld& world = *bodyWorld();
        while (b2Fixture* f = b->GetFixtureList()) world.destroyFixture(f);
        b2FixtureDef def = resizedFixture(*shape);
        // Set again after the override, so the fixture gets the shape built here whatever the
        // override left in the definition.
        def.shape = shape;
        world.createFixture(b, def, resizedFixtureGroup(), this);
        regionWidth = cacheWidth = Engine::toPixelUnits(w);
        regionHeight = cacheHeight = Engine::toPixelUnits(h);
    }
    // getX already uses the new width, so half the growth is added back. With the centre at 100
    // and a width going from 40 to 60, getX gives 70, plus 10 is the old edge 80, and setLocation
    // moves the centre to 110.
    setLocation(getX() + (regionWidth - oldWidth) * 0.5, getY() + (regionHeight - oldHeight) * 0.5);
}

void RegionBase::destroy() {
    if (destroyed) return;
    // Set before the contacts end, so that a call to destroy from within that work returns at
    // once.
    destroyed = true;
    if (b2Body* b = body()) {
        PhysicsWorld& world = *bodyWorld();
        models::physics::B2ContactListener::endContacts(world, b);
        world.destroyBody(b);
    }
    dropContactTables();
}

void RegionBase::measure(const ShapeList& shapes, const std::function<void(const b2Shape&)>& addFixture) {
    // The first shape decides how the whole list is measured, so without it the sizes, isCircle
    // and the fixtures stay untouched.
    if (shapes.empty() || !shapes.front()) return;
    const b2Shape& first = *shapes.front();
    b2Transform identity;
    identity.SetIdentity();
    if (first.GetType() == b2Shape::e_polygon) {
        isCircle = false;
        // Starts from the first shape's box, because an uninitialised b2AABB can't be combined.
        // The loop meets that shape again, which leaves the union unchanged but gives it its
        // fixture.
        b2AABB all;
        first.ComputeAABB(&all, identity, 0);
        for (const auto& s : shapes) {
            if (!s) continue;
            addFixture(*s);
            b2AABB one;
            s->ComputeAABB(&one, identity, 0);
            all.Combine(one);
        }
        // The bounds are in the body's own coordinates, since the transform is the identity. A
        // span of 31.6 pixels is stored as 32, one of 31.4 as 31.
        regionWidth = originalWidth = cacheWidth =
            std::floor(Engine::toPixelUnits(std::fabs(double(all.lowerBound.x) - all.upperBound.x)) + 0.5);
        regionHeight = originalHeight = cacheHeight =
            std::floor(Engine::toPixelUnits(std::fabs(double(all.lowerBound.y) - all.upperBound.y)) + 0.5);
    } else if (first.GetType() == b2Shape::e_circle) {
        isCircle = true;
        regionWidth = originalWidth = cacheWidth = regionHeight = originalHeight = cacheHeight =
            Engine::toPixelUnits(models::physics::toDouble(first.m_radius) * 2);
    }
}

void RegionBase::makeBody(PhysicsWorld& world, double x, double y, const b2Shape* first, bool stationary, bool sensor) {
    if (!first) {
        // No shape: a box of the actor's size, 1 by 1 pixels.
        auto box = std::make_shared<b2PolygonShape>();
        // SetAsBox takes half extents, so 0.5 gives a side of one pixel.
        box->SetAsBox(float(Engine::toPhysicalUnits(0.5)), float(Engine::toPhysicalUnits(0.5)));
        // The member shares ownership, so the shape outlives this block, where `first` still
        // points to it.
        fallbackShape_ = box;
        first = box.get();
    }
    const b2Vec2 at(float(Engine::toPhysicalUnits(x)), float(Engine::toPhysicalUnits(y)));
    world.createShapeBody(this, PhysicsWorld::shapeBodyDef(groupID, at, stationary, false, false), *first, sensor);
}

}  // namespace trelvox::engine
