// The actor's rigid body: building it, its motion, its material and mass,
// extra shapes, the scale of its fixtures and its collision records. Outside
// the rigid-body mode the motion members act on the actor's own fields and
// the material ones do nothing.
#include <cfloat>
#include <cmath>

#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/EnginePhysics.h"
#include "trelvox/models/actor/Collision.h"
#include "trelvox/models/physics/ContactBookkeeping.h"
#include "trelvox/models/physics/PhysicsWorld.h"

namespace trelvox::engine {

using models::physics::B2BodyDef;
using models::physics::PhysicsWorld;

namespace {

double toPhysical(double v) { return Engine::toPhysicalUnits(v); }

// A direction normalised in double; one too short to have a direction stays as it is.
struct Direction {
    double x, y;
    // The product is formed in double and narrowed to float only here, at the border to Box2D.
    b2Vec2 times(double magnitude) const { return b2Vec2(float(x * magnitude), float(y * magnitude)); }
};

// The vector (3, 4) becomes (0.6, 0.8). The length test keeps (0, 0) from being divided by zero,
// so it comes back as (0, 0) and later adds nothing to a speed.
Direction normalised(double x, double y) {
    const double length = std::sqrt(x * x + y * y);
    if (length < DBL_MIN) return {x, y};
    return {x / length, y / length};
}

// Copies before shifting, because the shapes of an animation's fixture list are used again on
// later rebuilds. A shape that is neither polygon nor circle gives null, and the caller then uses
// the unmoved one.
std::shared_ptr<b2Shape> movedCopy(const b2Shape& shape, const b2Vec2& by) {
    if (shape.GetType() == b2Shape::e_polygon) {
        auto p = std::make_shared<b2PolygonShape>(static_cast<const b2PolygonShape&>(shape));
        for (int i = 0; i < p->m_count; ++i) p->m_vertices[i] += by;
        // The centroid is stored beside the vertices and has to move with them. The normals need
        // no change, as a shift turns no edge.
        p->m_centroid += by;
        return p;
    }
    if (shape.GetType() == b2Shape::e_circle) {
        auto c = std::make_shared<b2CircleShape>(static_cast<const b2CircleShape&>(shape));
        c->m_p += by;
        return c;
    }
    return nullptr;
}

}  // namespace

// ---- building ----

PhysicsWorld* Actor::world() const { return engine && engine->physics ? engine->physics->world.get() : nullptr; }

// Null while no shared pointer owns the actor, as during its construction, so callers have to
// check the result.
std::shared_ptr<models::physics::BodyOwner> Actor::ownerRef() {
    return std::static_pointer_cast<Actor>(weak_from_this().lock());
}

base::ObjectRef Actor::ownerObject() { return std::static_pointer_cast<Actor>(weak_from_this().lock()); }

// Needs bodyDef to be set beforehand. With no physics world the actor simply stays without a body.
void Actor::initBody(const ActorSpec& spec) {
    PhysicsWorld* w = world();
    if (!w) return;
    // Continuous physics is a switch of the whole world, so one bullet actor turns it on for
    // everything in it.
    if (bodyDef->bullet) w->world().SetContinuousPhysics(true);
    w->createBody(*bodyDef, this);
    // A stand-in until the first animation gives the body its shapes.
    b2PolygonShape box;
    // Box2D takes half extents, so this is a box of 2 by 2 physics units, not 1 by 1.
    box.SetAsBox(1, 1);
    models::physics::B2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 0.1f;
    w->createFixture(body, fixture, this);
    b2MassData mass;
    mass.mass = float(spec.bodyDef->mass);
    mass.I = float(spec.bodyDef->aMass);
    mass.center.SetZero();
    // Kept on the actor because a rebuild of the fixtures loses the body's mass data, and
    // rebuildBody sets it again from here.
    md = mass;
    // Has to follow the fixture: Box2D works out the mass anew when a fixture with density is
    // added and would overwrite these values.
    w->setMassData(body, mass);
    // The scale the fixtures now have; scaleBody measures the next change against it.
    bodyScale = {1, 1};
}

// Builds the body from a list of shapes, from one shape, or from a plain box, depending on what
// the variant holds. A null single shape counts as no shape and also ends in the box.
void Actor::initBodyFromShape(int32_t group, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                              const ActorShape& shape, double width, double height) {
    PhysicsWorld* w = world();
    if (!w) return;
    const b2Vec2 at(float(toPhysical(getX(false))), float(toPhysical(getY(false))));
    B2BodyDef def = PhysicsWorld::shapeBodyDef(group, at, isStationary, isKinematic, canRotate);
    if (auto* list = std::get_if<std::vector<std::shared_ptr<const b2Shape>>>(&shape)) {
        // Plain pointers for the call only; the variant keeps owning the shapes, and null entries
        // are dropped.
        std::vector<const b2Shape*> shapes;
        for (const auto& s : *list)
            if (s) shapes.push_back(s.get());
        w->createShapeBody(this, def, shapes);
    } else if (auto* one = std::get_if<std::shared_ptr<const b2Shape>>(&shape); one && *one) {
        w->createShapeBody(this, def, **one, isSensor);
    } else {
        // No shape (or a number): a box of the actor's size, at least a pixel.
        w->createShapeBody(this, def, *createBox(std::max(width, 1.0), std::max(height, 1.0)), isSensor);
    }
    // Kept after the body is made, because rebuildBody and materialFixture take friction and
    // bounciness from it.
    bodyDef = std::make_unique<B2BodyDef>(def);
}

// The definition only points at the shape, so the shape must outlive the createFixture call that
// uses it. A mass of 5 gives a density of 0.5; without a bodyDef Box2D's own defaults stand.
b2FixtureDef Actor::materialFixture(const b2Shape& shape) const {
    b2FixtureDef d;
    d.shape = &shape;
    if (bodyDef) {
        d.friction = float(bodyDef->friction);
        d.restitution = float(bodyDef->bounciness);
        d.density = float(bodyDef->mass * 0.1);
    }
    return d;
}

// ---- the body's fixtures for an animation ----

void Actor::rebuildBody(const FixtureList* shapes, const std::optional<platform::geom::Point>& origin, double offsetX,
                        double offsetY) {
    PhysicsWorld* w = world();
    if (!w || !body) return;
    // Regions touching the old shapes may still hold the actor once it has its new ones.
    std::vector<std::shared_ptr<models::physics::BodyOwner>> regions;
    // Has to run before the fixtures go, because their contacts vanish with them. The shared
    // references keep each region alive until it is tested again below.
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) {
        BodyOwner* o = PhysicsWorld::ownerOf(ce->other);
        if (o && o->isRegionOwner() && ce->contact->IsTouching())
            if (auto ref = o->ownerRef()) regions.push_back(std::move(ref));
    }
    // Destroying the fixtures ends their contacts through the contact listener.
    while (b2Fixture* f = body->GetFixtureList()) w->destroyFixture(f);
    // Comes after the loop, so that whatever the ending contacts left in the tables is cleared as
    // well.
    resetContactTables();

    const b2Vec2 by(float(toPhysical(offsetX)), float(toPhysical(offsetY)));
    // Without an origin the body keeps its recorded origin and size, and the shapes below are used
    // unmoved.
    if (origin)
        PhysicsWorld::setOriginAndSize(body, b2Vec2(float(toPhysical(-origin->x)), float(toPhysical(-origin->y))),
                                       b2Vec2(float(toPhysical(cacheWidth)), float(toPhysical(cacheHeight))));
    if (shapes)
        for (const auto& d : *shapes) {
            if (!d || !d->shape) continue;
            b2FixtureDef f;
            // A friction of DBL_MAX or above counts as not set; friction and bounciness then both
            // stay at Box2D's defaults.
            if (bodyDef && bodyDef->friction < DBL_MAX) {
                f.friction = float(bodyDef->friction);
                f.restitution = float(bodyDef->bounciness);
            }
            f.density = d->density;
            f.isSensor = d->isSensor;
            // The copy must live until createFixture has run, as the definition holds only a bare
            // pointer to it. Box2D makes its own clone of the shape, so it may go afterwards.
            std::shared_ptr<b2Shape> moved = origin ? movedCopy(*d->shape, by) : nullptr;
            f.shape = moved ? moved.get() : d->shape;
            w->createFixture(body, f, d->groupID, this);
        }
    // Box2D puts new fixtures at the head of its list, so this is the one made last. With no
    // fixture at all, no region is given the actor back.
    if (const b2Fixture* first = body->GetFixtureList()) {
        // The new shapes come unscaled, so the next updateBodyScale has to start from 1 again.
        bodyScale = {1, 1};
        for (const auto& r : regions) {
            const b2Body* rb = r->body();
            const b2Fixture* rf = rb ? rb->GetFixtureList() : nullptr;
            // A coarse test: only the bounding boxes of one fixture on each side are compared, not
            // the shapes themselves.
            if (rf && b2TestOverlap(rf->GetAABB(0), first->GetAABB(0))) r->addActor(*this);
        }
    }
    // Last on purpose, since each fixture with density made Box2D compute the mass anew.
    if (md) w->setMassData(body, *md);
}

// A scale of zero is held back because it would flatten the shapes, and scaleBody would divide by
// it on the next change.
void Actor::updateBodyScale() {
    if (autoScale && physicsMode == PhysicsMode::NORMAL_PHYSICS && body && body->GetType() != b2_staticBody &&
        realScaleX != 0 && realScaleY != 0)
        scaleBody(realScaleX, realScaleY);
}

// Changes the fixtures in place by the ratio of new to current scale: from 2 to 3 the factor is
// 1.5. The caller must make sure there is a body and that neither scale is zero.
void Actor::scaleBody(double scaleX, double scaleY) {
    // The local centre of mass is the fixed point: shapes grow away from it and mirror across it.
    const b2Vec2 centre = body->GetLocalCenter();
    const double rx = scaleX / bodyScale.x, ry = scaleY / bodyScale.y;
    const bool flipX = (scaleX < 0) != (bodyScale.x < 0);
    const bool flipY = (scaleY < 0) != (bodyScale.y < 0);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            auto* c = static_cast<b2CircleShape*>(shape);
            c->m_p.Set(float(centre.x + (c->m_p.x - centre.x) * rx), float(centre.y + (c->m_p.y - centre.y) * ry));
            // A circle can't become an ellipse, so its radius follows the x ratio alone, without
            // the sign a mirror brings.
            c->m_radius = float(c->m_radius * std::fabs(rx));
        } else if (shape->GetType() == b2Shape::e_polygon) {
            auto* p = static_cast<b2PolygonShape*>(shape);
            // Size and mirroring are kept apart here. Going from 1 to -2, ax is 2 and flipX is
            // true, so a vertex 1 to the right of the centre ends 2 to its left.
            const double ax = std::fabs(scaleX) / std::fabs(bodyScale.x);
            const double ay = std::fabs(scaleY) / std::fabs(bodyScale.y);
            std::vector<b2Vec2> vertices;
            for (int i = 0; i < p->m_count; ++i) {
                double wx = (p->m_vertices[i].x - centre.x) * ax, wy = (p->m_vertices[i].y - centre.y) * ay;
                if (flipX) wx = -wx;
                if (flipY) wy = -wy;
                vertices.emplace_back(float(centre.x + wx), float(centre.y + wy));
            }
            // A mirror on one axis turns the winding round: the order is reversed to keep it.
            if (flipX != flipY) std::reverse(vertices.begin(), vertices.end());
            models::physics::setPolygonAsArray(*p, vertices);
        }
    }
    // Must be recorded even for shapes that were skipped, or the same ratio would be applied again
    // on the next call.
    bodyScale = {scaleX, scaleY};
}

// ---- position and angle on the body ----

void Actor::moveBodyTo(double x, double y) {
    // A body placed at no number would spoil the world's contact tree.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    PhysicsWorld* w = bodyWorld();
    if (!w) return;
    w->setPosition(body, b2Vec2(float(toPhysical(x)), float(toPhysical(y))));
    // Read back from the body instead of taking x and y, so that the actor's fields agree with the
    // float position the body really holds.
    const b2Vec2 p = body->GetPosition();
    realX = Engine::toPixelUnits(p.x);
    realY = Engine::toPixelUnits(p.y);
    recomputeCol();
}

// The body counts in radians and realAngle in degrees, so each of the two getters converts in one
// mode only.
double Actor::getAngleInDegrees() const { return onBody() ? body->GetAngle() * RAD_TO_DEG : realAngle; }

double Actor::getAngle() const { return onBody() ? double(body->GetAngle()) : realAngle * DEG_TO_RAD; }

void Actor::rotate(double angle, bool inRadians) {
    if (!std::isfinite(angle)) return;
    if (onBody()) {
        // Adds to the body's present angle: 90 degrees on a body at 0 sets about 1.571 radians.
        // The actor's own realAngle isn't touched on this path.
        if (PhysicsWorld* w = bodyWorld())
            w->setAngle(body, float(body->GetAngle() + (inRadians ? angle : angle * DEG_TO_RAD)));
        return;
    }
    realAngle += inRadians ? angle * RAD_TO_DEG : angle;
}

// ---- velocity ----

void Actor::changeVelocity(double x, double y) {
    // Uses the body unchecked, so callers ask onBody first.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    body->SetLinearVelocity(b2Vec2(float(x), float(y)));
    // Box2D wakes a sleeping body by itself only for a velocity other than zero; this wakes it for
    // zero too.
    body->SetAwake(true);
}

double Actor::getXVelocity() const { return onBody() ? double(body->GetLinearVelocity().x) : xSpeed; }
double Actor::getYVelocity() const { return onBody() ? double(body->GetLinearVelocity().y) : ySpeed; }

// Speeds, forces and amounts that are no number are refused, as places
// are: on a body they would stay for good.

void Actor::setXVelocity(double v) {
    if (!std::isfinite(v)) return;
    if (onBody())
        changeVelocity(v, body->GetLinearVelocity().y);
    else
        xSpeed = v;
}

void Actor::setYVelocity(double v) {
    if (!std::isfinite(v)) return;
    if (onBody())
        changeVelocity(body->GetLinearVelocity().x, v);
    else
        ySpeed = v;
}

void Actor::setVelocity(double angle, double speed) {
    // An angle of 0 points along x and 90 along y, so speed 10 at 90 degrees gives about (0, 10).
    // A result that is no finite number is refused by the two setters.
    const double a = angle * DEG_TO_RAD;
    setXVelocity(std::cos(a) * speed);
    setYVelocity(std::sin(a) * speed);
}

// Reads and writes through the getter and setter, so it works in both modes and inherits their
// check for finite values.
void Actor::accelerateX(double dv) { setXVelocity(getXVelocity() + dv); }
void Actor::accelerateY(double dv) { setYVelocity(getYVelocity() + dv); }

void Actor::accelerate(double angle, double amount) {
    const double a = angle * DEG_TO_RAD;
    accelerateX(std::cos(a) * amount);
    accelerateY(std::sin(a) * amount);
}

// Radians go out in both modes; rSpeed is stored in degrees, so 180 there is returned as about
// 3.14.
double Actor::getAngularVelocity() const { return onBody() ? double(body->GetAngularVelocity()) : rSpeed * DEG_TO_RAD; }

void Actor::setAngularVelocity(double w) {
    if (!std::isfinite(w)) return;
    if (onBody()) {
        body->SetAngularVelocity(float(w));
        body->SetAwake(true);
    } else {
        rSpeed = w * RAD_TO_DEG;
    }
}

void Actor::changeAngularVelocity(double dw) { setAngularVelocity(getAngularVelocity() + dw); }

// ---- forces ----

void Actor::push(double dirX, double dirY, double magnitude) {
    if (!std::isfinite(dirX) || !std::isfinite(dirY) || !std::isfinite(magnitude)) return;
    if (onBody()) {
        // Only the direction of the vector counts, its length doesn't. The force acts at the
        // centre of mass, so it moves the body without spinning it.
        if (dirX != 0 || dirY != 0)
            body->ApplyForce(normalised(dirX, dirY).times(magnitude), body->GetWorldCenter(), true);
        return;
    }
    const Direction d = normalised(dirX, dirY);
    // A magnitude of 50 adds 0.5 to the speed here, where applyImpulse adds the full 50. A zero
    // direction adds nothing.
    xSpeed += d.x * magnitude * 0.01;
    ySpeed += d.y * magnitude * 0.01;
}

void Actor::pushInDirection(double angle, double magnitude) {
    // An angle that isn't finite turns into components that aren't either, and push refuses those.
    push(std::cos(angle * DEG_TO_RAD), std::sin(angle * DEG_TO_RAD), magnitude);
}

void Actor::applyImpulse(double dirX, double dirY, double magnitude) {
    if (!std::isfinite(dirX) || !std::isfinite(dirY) || !std::isfinite(magnitude)) return;
    if (onBody()) {
        // Unlike a force, which works over the next step, an impulse changes the velocity at once.
        if (dirX != 0 || dirY != 0)
            body->ApplyLinearImpulse(normalised(dirX, dirY).times(magnitude), body->GetWorldCenter(), true);
        return;
    }
    const Direction d = normalised(dirX, dirY);
    xSpeed += d.x * magnitude;
    ySpeed += d.y * magnitude;
}

void Actor::applyImpulseInDirection(double angle, double magnitude) {
    applyImpulse(std::cos(angle * DEG_TO_RAD), std::sin(angle * DEG_TO_RAD), magnitude);
}

void Actor::applyTorque(double torque) {
    if (!std::isfinite(torque)) return;
    // A body with fixed rotation doesn't turn under torque in Box2D, so the flag has to be asked
    // only for an actor moving by its own fields.
    if (onBody()) {
        body->ApplyTorque(float(torque), true);
    } else if (!fixedRotation) {
        rSpeed -= torque;
    }
}

// ---- following ----

void Actor::follow(const Actor* other) {
    if (!other) return;
    if (onBody()) {
        if (other->body) {
            // The target is the other body's centre of mass, which may differ from its position.
            // If the other actor has no body, this one stays where it is.
            const b2Vec2 c = other->body->GetWorldCenter();
            moveBodyTo(Engine::toPixelUnits(c.x), Engine::toPixelUnits(c.y));
        }
        return;
    }
    // Turns the target centre into a distance from realX and realY, as the mover takes a step and
    // not a place.
    moveActorBy(other->getXCenter() - realX, other->getYCenter() - realY, true, false);
}

void Actor::followWithOffset(const Actor* other, int32_t offsetX, int32_t offsetY) {
    if (!other) return;
    if (onBody()) {
        if (other->body) {
            const b2Vec2 c = other->body->GetWorldCenter();
            // The offsets are pixels, so they are added after the conversion and not before it.
            moveBodyTo(Engine::toPixelUnits(c.x) + offsetX, Engine::toPixelUnits(c.y) + offsetY);
        }
        return;
    }
    moveActorBy(other->getXCenter() + offsetX - realX, other->getYCenter() + offsetY - realY, true, false);
}

// ---- body properties ----

void Actor::enableRotation() {
    if (onBody())
        body->SetFixedRotation(false);
    else
        fixedRotation = false;
}

void Actor::disableRotation() {
    if (onBody())
        body->SetFixedRotation(true);
    else
        fixedRotation = true;
}

void Actor::setIgnoreGravity(bool value) {
    // Written in both modes, so the actor's own flag is also right when it isn't moved by its
    // body.
    ignoreGravity = value;
    if (onBody()) PhysicsWorld::setIgnoreGravity(body, value);
}

bool Actor::ignoresGravity() const { return onBody() ? PhysicsWorld::isIgnoringGravity(body) : ignoreGravity; }

double Actor::getFriction() const {
    // One fixture answers for the whole body, the one made last. No body or no fixture gives 0.
    const b2Fixture* f = onBody() ? body->GetFixtureList() : nullptr;
    return f ? models::physics::toDouble(f->GetFriction()) : 0;
}

double Actor::getBounciness() const {
    const b2Fixture* f = onBody() ? body->GetFixtureList() : nullptr;
    return f ? models::physics::toDouble(f->GetRestitution()) : 0;
}

void Actor::setFriction(double value) {
    if (onBody() && std::isfinite(value)) PhysicsWorld::setFriction(body, value);
}

void Actor::setBounciness(double value) {
    if (onBody() && std::isfinite(value)) PhysicsWorld::setBounciness(body, value);
}

// Answers from the actor's own record, the one rebuildBody puts back, and not from the body.
double Actor::getMass() const { return onBody() && md ? models::physics::toDouble(md->mass) : 0; }
double Actor::getAngularMass() const { return onBody() && md ? models::physics::toDouble(md->I) : 0; }

void Actor::setMass(double mass) {
    if (!onBody() || !md || !std::isfinite(mass)) return;
    // The record is changed first and then applied as a whole, so the angular mass is kept and the
    // new mass outlasts a change of animation.
    md->mass = float(mass);
    if (PhysicsWorld* w = bodyWorld()) w->setMassData(body, *md);
}

void Actor::setAngularMass(double inertia) {
    if (!onBody() || !md || !std::isfinite(inertia)) return;
    md->I = float(inertia);
    if (PhysicsWorld* w = bodyWorld()) w->setMassData(body, *md);
}

double Actor::getLinearDamping() const { return onBody() ? PhysicsWorld::getLinearDamping(body) : 0; }
double Actor::getAngularDamping() const { return onBody() ? PhysicsWorld::getAngularDamping(body) : 0; }

void Actor::setLinearDamping(double value) {
    if (onBody() && std::isfinite(value)) PhysicsWorld::setLinearDamping(body, value);
}

void Actor::setAngularDamping(double value) {
    if (onBody() && std::isfinite(value)) PhysicsWorld::setAngularDamping(body, value);
}

std::shared_ptr<b2PolygonShape> Actor::createBox(double width, double height) {
    auto box = std::make_shared<b2PolygonShape>();
    // SetAsBox wants half extents, hence the halving: 32 by 16 pixels passes 16 and 8 on for
    // conversion.
    box->SetAsBox(float(toPhysical(width / 2)), float(toPhysical(height / 2)));
    return box;
}

// Changes the shape itself. A circle only changes its radius and keeps its place; a polygon's
// vertices move away from the given centre, so x 3 about 1 with factor 2 becomes 5.
void Actor::scaleShape(b2Shape& shape, const b2Vec2& center, double factor) {
    if (shape.GetType() == b2Shape::e_circle) {
        shape.m_radius = float(shape.m_radius * factor);
    } else if (shape.GetType() == b2Shape::e_polygon) {
        auto& p = static_cast<b2PolygonShape&>(shape);
        std::vector<b2Vec2> vertices;
        for (int i = 0; i < p.m_count; ++i) {
            b2Vec2& v = p.m_vertices[i];
            v.Set(float(center.x + (v.x - center.x) * factor), float(center.y + (v.y - center.y) * factor));
            vertices.push_back(v);
        }
        models::physics::setPolygonAsArray(p, vertices);
    }
}

// ---- extra shapes ----

void Actor::addVertex(std::vector<b2Vec2>& vertices, double x, double y) const {
    // Takes pixels from the top left corner of the actor and stores physics units from the body's
    // origin. For an actor 100 wide with no offset, x 50 lands on 0.
    vertices.emplace_back(float(toPhysical(x - halfWidth() - currOffset.x)),
                          float(toPhysical(y - halfHeight() - currOffset.y)));
}

void Actor::addRectangularShape(double x, double y, double w, double h) {
    if (!onBody()) return;
    const double left = toPhysical(x - halfWidth() - currOffset.x), top = toPhysical(y - halfHeight() - currOffset.y);
    const double width = toPhysical(w), height = toPhysical(h);
    b2PolygonShape box;
    // For a positive width and height these corners run counter-clockwise in Box2D's sense, the
    // winding its polygons need.
    models::physics::setPolygonAsArray(
        box, {b2Vec2(float(left), float(top)), b2Vec2(float(left + width), float(top)),
              b2Vec2(float(left + width), float(top + height)), b2Vec2(float(left), float(top + height))});
    createFixture(box);
}

void Actor::addCircularShape(double x, double y, double r) {
    if (!onBody()) return;
    b2CircleShape circle;
    circle.m_radius = float(toPhysical(r));
    // The centre is given from the body's origin, so x 0 and y 0 put the circle right on it.
    circle.m_p.Set(float(toPhysical(x)), float(toPhysical(y)));
    createFixture(circle);
}

void Actor::addPolygonalShape(const std::vector<b2Vec2>& vertices) {
    if (!onBody()) return;
    b2PolygonShape polygon;
    // The vertices must already be in physics units, as addVertex writes them. Points the helper
    // can't make a polygon of add no fixture.
    if (models::physics::setPolygonAsArray(polygon, vertices)) createFixture(polygon);
}

// The shape may live on the caller's stack, as Box2D clones it. The body owns the returned
// fixture, so the pointer must not be deleted or kept past a rebuild.
b2Fixture* Actor::createFixture(const b2Shape& shape) {
    PhysicsWorld* w = bodyWorld();
    if (!w || !body) return nullptr;
    // Every fixture that can touch something carries its actor, so its
    // contacts reach the actor's tables like those of the others.
    return w->createFixture(body, materialFixture(shape), models::physics::ACTOR_ID, this);
}

// Relies on Box2D putting each new fixture at the head of the list, so the newest is the first.
b2Fixture* Actor::getLastCreatedFixture() const { return onBody() ? body->GetFixtureList() : nullptr; }

// ---- contacts ----

void Actor::handleCollisions() {
    models::physics::ContactBookkeeping::handleCollisions(
        *this, [this](const std::shared_ptr<models::actor::Collision>& r) {
            // The other side may be a region or terrain piece, which is no actor.
            lastCollided = std::dynamic_pointer_cast<Actor>(r->otherActor.lock());
            // Runs after lastCollided is set, so a listener that asks for the last collided actor
            // gets the one from this record. The engine's own handler comes after the listeners.
            Engine::invokeListeners2(collisionListeners, base::Value(base::ObjectRef(r)));
            if (engine && engine->physics) engine->physics->handleCollision(*this, r);
        });
}

void Actor::disableBody() {
    PhysicsWorld* w = bodyWorld();
    if (!w || !body) return;
    // Disabling ends the body's contacts through the contact listener.
    w->setEnabled(body, false);
    body->SetAwake(false);
    // The bullet flag is put back to what the actor's type says; without a type it is off.
    body->SetBullet(type && type->bodyDef.bullet);
}

void Actor::enableBody() {
    PhysicsWorld* w = bodyWorld();
    if (!w || !body) return;
    w->setEnabled(body, true);
    // Undoes the sleep that disableBody imposed; otherwise the body would hang still until
    // something touched it.
    body->SetAwake(true);
}

}  // namespace trelvox::engine
