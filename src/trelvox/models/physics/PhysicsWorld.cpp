/*
 * Wraps a Box2D world and hangs a record of its own on the user data of each body, fixture and
 * joint it creates. Box2D's callbacks pass through small adapters to the contact filter and
 * listener. A step first enables, disables or parks bodies, then runs the line motors, Box2D's
 * step, the return of the parked bodies and the deferred work. While the world is locked, creating
 * throws, destroying and enabling are queued, and moving a body or setting its mass is ignored.
 */
#include "trelvox/models/physics/PhysicsWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "trelvox/base/ScriptText.h"
#include "trelvox/models/actor/Collision.h"
#include "trelvox/models/physics/ContactListener.h"

namespace trelvox::models::physics {

// ---- the owner ----

BodyOwner::~BodyOwner() {
    if (body_ && world_) {
        // Nothing may reach this owner any more: its contacts end without it.
        for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext())
            if (FixtureExt* e = PhysicsWorld::ext(f)) e->owner = nullptr;
        // With the owner gone from the record, forgetBody does not call attach on an object that
        // is being destroyed.
        if (BodyExt* e = PhysicsWorld::ext(body_)) e->owner = nullptr;
        // A destructor may not throw; with the owner gone no callback reaches
        // anyone's code, so nothing is lost here.
        try {
            // In a locked world this only queues the body, which stays without an owner until
            // runDeferred.
            world_->destroyBody(body_);
        } catch (...) {}
    }
}

// Gives the points of every record back to their pool before the tables go. Box2D's contacts
// themselves are not touched.
void BodyOwner::dropContactTables() {
    if (!tables_) return;
    for (const auto& [key, record] : tables_->collisions) {
        if (!record) continue;
        actor::PointList& points = *record->points;
        while (!points.empty()) {
            actor::CollisionPoint::free(std::move(points.back()));
            points.pop_back();
        }
    }
    tables_.reset();
}

// ---- Box2D's callbacks ----

class PhysicsWorld::Filter : public b2ContactFilter {
public:
    explicit Filter(PhysicsWorld& w) : w_(w) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        // Stays false unless the filter gives its answer, so the pair then makes no contact.
        bool answer = false;
        w_.guarded([&] { answer = w_.filter_.shouldCollide(a, b); });
        return answer;
    }

private:
    PhysicsWorld& w_;
};

class PhysicsWorld::Listener : public b2ContactListener {
public:
    explicit Listener(PhysicsWorld& w) : w_(w) {}
    void BeginContact(b2Contact* c) override {
        // Box2D wakes both bodies when touching begins or ends, so parked ones are put back to
        // sleep before the listener runs.
        w_.repark(c);
        w_.guarded([&] { B2ContactListener::beginContact(w_, c); });
    }
    void EndContact(b2Contact* c) override {
        w_.repark(c);
        w_.guarded([&] { B2ContactListener::endContact(w_, c); });
    }
    void PreSolve(b2Contact* c, const b2Manifold*) override {
        w_.guarded([&] { B2ContactListener::preSolve(c); });
    }
    void PostSolve(b2Contact*, const b2ContactImpulse*) override {}

private:
    PhysicsWorld& w_;
};

// Joints and fixtures that go with their body.
class PhysicsWorld::Goodbye : public b2DestructionListener {
public:
    explicit Goodbye(PhysicsWorld& w) : w_(w) {}
    // Box2D calls these only for what goes along with a body. Joints and fixtures destroyed
    // directly are cleaned up in destroyJoint and destroyFixture.
    void SayGoodbye(b2Joint* joint) override { w_.forgetJoint(joint); }
    void SayGoodbye(b2Fixture* fixture) override {
        delete ext(fixture);
        fixture->GetUserData().pointer = 0;
    }

private:
    PhysicsWorld& w_;
};

// ---- the world ----

PhysicsWorld::PhysicsWorld(const b2Vec2& gravity, const CollisionMap* collisionMap)
    : filter_(collisionMap),
      filterAdapter_(std::make_unique<Filter>(*this)),
      listenerAdapter_(std::make_unique<Listener>(*this)),
      goodbye_(std::make_unique<Goodbye>(*this)),
      world_(gravity) {
    // Box2D puts no body to sleep by itself, so the sleep that walkIslands uses for parking is not
    // mixed up with its own.
    world_.SetAllowSleeping(false);
    world_.SetWarmStarting(true);
    world_.SetContinuousPhysics(false);
    world_.SetContactFilter(filterAdapter_.get());
    world_.SetContactListener(listenerAdapter_.get());
    world_.SetDestructionListener(goodbye_.get());
    B2BodyDef ground;
    ground.type = b2_staticBody;
    // The ground goes through createBody so that it has a record too. Without an owner, its
    // contacts are filed only with the other side.
    ground_ = createBody(ground, nullptr);
}

PhysicsWorld::~PhysicsWorld() {
    // Box2D frees its objects with the world; the records beside them go here.
    for (b2Joint* j = world_.GetJointList(); j; j = j->GetNext()) delete ext(j);
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) {
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) delete ext(f);
        BodyExt* e = ext(b);
        // Lets go of an owner that still refers to this body, so that its destructor does not
        // reach for a world that is gone. An owner that has since taken another body is left
        // alone.
        if (e && e->owner && e->owner->body_ == b) e->owner->attach(nullptr, nullptr);
        delete e;
    }
}

// Box2D is locked while it steps, which includes the callbacks it makes during the step.
void PhysicsWorld::refuseWhileLocked(const char* what) const {
    if (isLocked()) throw base::ScriptText(std::string("Cannot ") + what + " while the physics world steps.");
}

void PhysicsWorld::rethrowPending() {
    if (!pending_) return;
    // Taken out and cleared before the throw, so the same exception is raised only once.
    std::exception_ptr e = std::move(pending_);
    pending_ = nullptr;
    std::rethrow_exception(e);
}

// ---- the engine's additions ----

BodyExt* PhysicsWorld::ext(const b2Body* body) {
    // The cast is needed because GetUserData is not const. A null body and a body with no record
    // both give null.
    return body ? reinterpret_cast<BodyExt*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}
FixtureExt* PhysicsWorld::ext(const b2Fixture* fixture) {
    return fixture ? reinterpret_cast<FixtureExt*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer) : nullptr;
}
JointExt* PhysicsWorld::ext(const b2Joint* joint) {
    return joint ? reinterpret_cast<JointExt*>(const_cast<b2Joint*>(joint)->GetUserData().pointer) : nullptr;
}
BodyOwner* PhysicsWorld::ownerOf(const b2Body* body) {
    BodyExt* e = ext(body);
    return e ? e->owner : nullptr;
}
BodyOwner* PhysicsWorld::ownerOf(const b2Fixture* fixture) {
    FixtureExt* e = ext(fixture);
    return e ? e->owner : nullptr;
}
int32_t PhysicsWorld::groupOf(const b2Body* body) {
    BodyExt* e = ext(body);
    // A body without a record counts as an actor, and so does a fixture without one below.
    return e ? e->groupID : ACTOR_ID;
}
int32_t PhysicsWorld::groupOf(const b2Fixture* fixture) {
    FixtureExt* e = ext(fixture);
    return e ? e->groupID : ACTOR_ID;
}
int32_t PhysicsWorld::jointID(const b2Joint* joint) {
    JointExt* e = ext(joint);
    return e ? e->ID : 0;
}
void PhysicsWorld::setJointID(b2Joint* joint, int32_t ID) {
    if (JointExt* e = ext(joint)) e->ID = ID;
}

void PhysicsWorld::setFriction(b2Body* body, double value) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetFriction(float(value));
    // A contact keeps the friction mixed when it was made, so the present ones must be told to mix
    // it again from the fixtures.
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) ce->contact->ResetFriction();
}

void PhysicsWorld::setBounciness(b2Body* body, double value) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetRestitution(float(value));
    // Contacts store the mixed restitution as well, so it is renewed in the same way.
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) ce->contact->ResetRestitution();
}

void PhysicsWorld::setPaused(b2Body* body, bool paused) {
    if (BodyExt* e = ext(body)) e->paused = paused;
}
bool PhysicsWorld::isPaused(const b2Body* body) {
    BodyExt* e = ext(body);
    return e && e->paused;
}
void PhysicsWorld::setIgnoreGravity(b2Body* body, bool ignore) {
    if (BodyExt* e = ext(body)) e->ignoreGravity = ignore;
    // Box2D 2.4 scales gravity per body: 0 leaves only the body's own force.
    body->SetGravityScale(ignore ? 0.0f : 1.0f);
}
bool PhysicsWorld::isIgnoringGravity(const b2Body* body) {
    BodyExt* e = ext(body);
    return e && e->ignoreGravity;
}
void PhysicsWorld::setAlwaysActive(b2Body* body, bool alwaysActive) {
    if (BodyExt* e = ext(body)) e->alwaysActive = alwaysActive;
}
bool PhysicsWorld::isAlwaysActive(const b2Body* body) {
    BodyExt* e = ext(body);
    return e && e->alwaysActive;
}
void PhysicsWorld::setOriginAndSize(b2Body* body, const b2Vec2& origin, const b2Vec2& size) {
    if (BodyExt* e = ext(body)) {
        e->origin = origin;
        e->size = size;
    }
}

// Box2D divides the velocity by 1 + h d', while the engine's damping takes off the share h d. With
// h d = 0.2, keep is 0.8 and d' is 1.25 d, so h d' is 0.25 and 1 / 1.25 gives 0.8 again. Zero,
// negative and NaN damping give 0.
float PhysicsWorld::boxDamping(double damping) {
    // clamp(1 - h d, 0, 1) = 1 / (1 + h d') for d' = d / (1 - h d).
    if (!(damping > 0)) return 0.0f;
    const double keep = 1.0 - kStepSeconds * damping;
    // From h d = 1 on, the body should stop within one step, and the largest float brings the
    // factor down to practically 0.
    if (keep <= 0) return FLT_MAX;
    const double d = damping / keep;
    return d >= double(FLT_MAX) ? FLT_MAX : float(d);
}

void PhysicsWorld::setLinearDamping(b2Body* body, double damping) {
    // The value as given is kept beside the converted one, so that getLinearDamping returns what
    // was set. Angular damping works the same way.
    if (BodyExt* e = ext(body)) e->linearDamping = damping;
    body->SetLinearDamping(boxDamping(damping));
}
double PhysicsWorld::getLinearDamping(const b2Body* body) {
    BodyExt* e = ext(body);
    return e ? e->linearDamping : double(body->GetLinearDamping());
}
void PhysicsWorld::setAngularDamping(b2Body* body, double damping) {
    if (BodyExt* e = ext(body)) e->angularDamping = damping;
    body->SetAngularDamping(boxDamping(damping));
}
double PhysicsWorld::getAngularDamping(const b2Body* body) {
    BodyExt* e = ext(body);
    return e ? e->angularDamping : double(body->GetAngularDamping());
}

// ---- bodies, fixtures and joints ----

b2Body* PhysicsWorld::createBody(const B2BodyDef& def, BodyOwner* owner) {
    // Checked first, because Box2D creates nothing while it is locked.
    refuseWhileLocked("create a body");
    auto e = std::make_unique<BodyExt>();
    e->owner = owner;
    e->groupID = def.groupID;
    e->ignoreGravity = def.ignoreGravity;
    e->linearDamping = def.linearDamping;
    e->angularDamping = def.angularDamping;
    // A plain Box2D copy takes the record pointer and the converted damping, while the caller's
    // definition stays as it was.
    b2BodyDef d = def;
    d.userData.pointer = reinterpret_cast<uintptr_t>(e.get());
    d.linearDamping = boxDamping(def.linearDamping);
    d.angularDamping = boxDamping(def.angularDamping);
    if (def.ignoreGravity) d.gravityScale = 0.0f;
    b2Body* body = world_.CreateBody(&d);
    // Until here the unique_ptr owns the record, so an exception in between would free it. From
    // now on it belongs to the body.
    e.release();
    if (owner) owner->attach(body, this);
    return body;
}

b2Fixture* PhysicsWorld::createFixture(b2Body* body, const b2FixtureDef& def, int32_t groupID, BodyOwner* owner) {
    refuseWhileLocked("create a fixture");
    auto e = std::make_unique<FixtureExt>();
    e->owner = owner;
    e->groupID = groupID;
    // Box2D clones the shape when it makes the fixture, so what def.shape points to need only last
    // for this call.
    b2FixtureDef d = def;
    d.userData.pointer = reinterpret_cast<uintptr_t>(e.get());
    b2Fixture* f = body->CreateFixture(&d);
    e.release();
    return f;
}

B2BodyDef PhysicsWorld::shapeBodyDef(int32_t groupID, const b2Vec2& position, bool isStationary, bool isKinematic,
                                     bool canRotate) {
    B2BodyDef def;
    def.groupID = groupID;
    def.position = position;
    def.angle = 0;
    def.fixedRotation = !canRotate;
    def.allowSleep = false;
    // Stationary wins when both flags are set.
    def.type = isStationary ? b2_staticBody : isKinematic ? b2_kinematicBody : b2_dynamicBody;
    return def;
}

b2Body* PhysicsWorld::createShapeBody(BodyOwner* owner, const B2BodyDef& def, const b2Shape& shape, bool isSensor) {
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 0.1f;
    fd.friction = 1.0f;
    fd.restitution = 0.0f;
    fd.isSensor = isSensor;
    b2Body* body = createBody(def, owner);
    // INHERIT_ID makes the contact filter use the body's group, so that group decides for the
    // whole shape.
    createFixture(body, fd, INHERIT_ID, owner);
    return body;
}

b2Body* PhysicsWorld::createShapeBody(BodyOwner* owner, const B2BodyDef& def,
                                      const std::vector<const b2Shape*>& shapes) {
    b2Body* body = createBody(def, owner);
    for (const b2Shape* s : shapes) {
        b2FixtureDef fd;
        fd.shape = s;
        fd.density = 0.1f;
        fd.friction = 1.0f;
        fd.restitution = 0.0f;
        // These fixtures carry the terrain group themselves, whatever group the body has.
        createFixture(body, fd, TERRAIN_ID, owner);
    }
    return body;
}

b2Joint* PhysicsWorld::createJoint(const b2JointDef& def, int32_t ID) {
    refuseWhileLocked("create a joint");
    auto e = std::make_unique<JointExt>();
    e->ID = ID;
    b2Joint* j = nullptr;
    // Box2D takes the definition by its kind; copy each with the user data set.
    auto make = [&](auto d) {
        d.userData.pointer = reinterpret_cast<uintptr_t>(e.get());
        j = world_.CreateJoint(&d);
    };
    // The casts are unchecked, so type must tell the real class of def. For an unknown type the
    // throw happens before any joint exists, and the record is freed with e.
    switch (def.type) {
        case e_revoluteJoint:
            make(static_cast<const b2RevoluteJointDef&>(def));
            break;
        case e_prismaticJoint:
            make(static_cast<const b2PrismaticJointDef&>(def));
            break;
        case e_distanceJoint:
            make(static_cast<const b2DistanceJointDef&>(def));
            break;
        case e_pulleyJoint:
            make(static_cast<const b2PulleyJointDef&>(def));
            break;
        case e_mouseJoint:
            make(static_cast<const b2MouseJointDef&>(def));
            break;
        case e_gearJoint:
            make(static_cast<const b2GearJointDef&>(def));
            break;
        case e_wheelJoint:
            make(static_cast<const b2WheelJointDef&>(def));
            break;
        case e_weldJoint:
            make(static_cast<const b2WeldJointDef&>(def));
            break;
        case e_frictionJoint:
            make(static_cast<const b2FrictionJointDef&>(def));
            break;
        case e_motorJoint:
            make(static_cast<const b2MotorJointDef&>(def));
            break;
        default:
            throw base::ScriptText("Unknown joint kind " + std::to_string(int(def.type)) + ".");
    }
    e.release();
    return j;
}

// A line definition must come through this overload. Its type says wheel joint, but it is not a
// b2WheelJointDef, so it is converted before the switch casts it.
b2Joint* PhysicsWorld::createJoint(const B2LineJointDef& def, int32_t ID) {
    b2Joint* j = createJoint(def.toWheelJointDef(), ID);
    if (def.enableMotor) {
        JointExt* e = ext(j);
        e->lineMotor = true;
        e->maxMotorForce = def.maxMotorForce;
        e->motorSpeed = def.motorSpeed;
        // Only joints made here enter the list, which is why runLineMotors may cast each of them
        // to a wheel joint.
        lineMotors_.push_back(j);
    }
    return j;
}

void PhysicsWorld::forgetBody(b2Body* body) {
    BodyExt* e = ext(body);
    if (e && e->owner && e->owner->body_ == body) e->owner->attach(nullptr, nullptr);
    parked_.erase(std::remove(parked_.begin(), parked_.end(), body), parked_.end());
    delete e;
}

void PhysicsWorld::forgetJoint(b2Joint* joint) {
    lineMotors_.erase(std::remove(lineMotors_.begin(), lineMotors_.end(), joint), lineMotors_.end());
    // Called while the joint and its record are still whole, so a handler can still read the
    // joint's ID.
    if (onJointDestroyed) onJointDestroyed(joint);
    delete ext(joint);
    joint->GetUserData().pointer = 0;
}

void PhysicsWorld::destroyBody(b2Body* body) {
    if (!body) return;
    BodyExt* e = ext(body);
    if (isLocked()) {
        // The mark lets a body be queued for destruction only once, however often it is asked for
        // in a step.
        if (e && !e->pendingDestroy) {
            e->pendingDestroy = true;
            deferred_.push_back({Deferred::Kind::DestroyBody, body});
        }
        return;
    }
    // The fixtures' records go with Box2D's goodbyes, after the contacts ended.
    world_.DestroyBody(body);
    forgetBody(body);
    rethrowPending();
}

void PhysicsWorld::destroyFixture(b2Fixture* fixture) {
    if (!fixture) return;
    if (isLocked()) {
        deferred_.push_back({Deferred::Kind::DestroyFixture, fixture});
        return;
    }
    // The record is read before the fixture is gone but deleted after, because the contacts that
    // end in between still ask for the fixture's owner.
    FixtureExt* e = ext(fixture);
    fixture->GetBody()->DestroyFixture(fixture);
    delete e;
    rethrowPending();
}

void PhysicsWorld::destroyJoint(b2Joint* joint) {
    if (!joint) return;
    if (isLocked()) {
        deferred_.push_back({Deferred::Kind::DestroyJoint, joint});
        return;
    }
    // Box2D says no goodbye for a joint destroyed directly, so the motor list and the record are
    // cleared here. onJointDestroyed is not called on this path.
    lineMotors_.erase(std::remove(lineMotors_.begin(), lineMotors_.end(), joint), lineMotors_.end());
    delete ext(joint);
    world_.DestroyJoint(joint);
}

void PhysicsWorld::setEnabled(b2Body* body, bool enabled) {
    if (!body) return;
    if (isLocked()) {
        // Requests run in the order they came: an Enable followed by a Disable in the same step
        // leaves the body disabled.
        deferred_.push_back({enabled ? Deferred::Kind::Enable : Deferred::Kind::Disable, body});
        return;
    }
    body->SetEnabled(enabled);
    // Disabling a body ends its contacts, so callbacks may have run by now.
    rethrowPending();
}

// Unlike destroying or enabling, a move asked for during a step is dropped, not queued. The same
// holds for setAngle and setMassData.
void PhysicsWorld::setPosition(b2Body* body, const b2Vec2& position) {
    if (body && !isLocked()) body->SetTransform(position, body->GetAngle());
}

void PhysicsWorld::setAngle(b2Body* body, float angle) {
    if (body && !isLocked()) body->SetTransform(body->GetPosition(), angle);
}

void PhysicsWorld::setMassData(b2Body* body, const b2MassData& data) {
    if (body && !isLocked()) body->SetMassData(&data);
}

void PhysicsWorld::runDeferred() {
    // A target may have gone since it was deferred (a fixture with its body):
    // each is looked for first.
    auto hasBody = [&](const void* p) {
        for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
            if (b == p) return true;
        return false;
    };
    auto hasFixture = [&](const void* p) {
        for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                if (f == p) return true;
        return false;
    };
    auto hasJoint = [&](const void* p) {
        for (b2Joint* j = world_.GetJointList(); j; j = j->GetNext())
            if (j == p) return true;
        return false;
    };
    std::vector<Deferred> work;
    // The queue is emptied into a local list first, so no call made during the loop can change
    // what it walks.
    work.swap(deferred_);
    for (const Deferred& d : work) {
        switch (d.kind) {
            case Deferred::Kind::DestroyBody:
                if (hasBody(d.target)) {
                    // Calls Box2D directly, because destroyBody could rethrow here and leave the
                    // rest of the work undone.
                    world_.DestroyBody(static_cast<b2Body*>(d.target));
                    forgetBody(static_cast<b2Body*>(d.target));
                }
                break;
            case Deferred::Kind::DestroyFixture:
                if (hasFixture(d.target)) {
                    auto* f = static_cast<b2Fixture*>(d.target);
                    FixtureExt* e = ext(f);
                    f->GetBody()->DestroyFixture(f);
                    delete e;
                }
                break;
            case Deferred::Kind::DestroyJoint:
                if (hasJoint(d.target)) destroyJoint(static_cast<b2Joint*>(d.target));
                break;
            case Deferred::Kind::Enable:
            case Deferred::Kind::Disable:
                if (hasBody(d.target)) static_cast<b2Body*>(d.target)->SetEnabled(d.kind == Deferred::Kind::Enable);
                break;
        }
    }
}

// ---- stepping ----

bool PhysicsWorld::outsideBounds(const b2Body* body, const BodyExt& e) const {
    const b2Vec2& p = body->GetPosition();
    // The body's box starts at its position plus origin and extends by size; rotation is not
    // counted. With a lower bound of 0, a box from -10 with width 8 ends at -2 and is outside,
    // while width 10 just touches and is inside. Callers must have checked bounds_.
    const float x = p.x + e.origin.x, y = p.y + e.origin.y;
    const b2AABB& b = *bounds_;
    return b.lowerBound.x > x + e.size.x || b.lowerBound.y > y + e.size.y || x > b.upperBound.x || y > b.upperBound.y;
}

// The order matters. Bodies are switched before the motors run, so disabled ones get no impulse,
// and the impulses come before Step, so they count in it. Parked bodies are restored before the
// deferred work can destroy any of them.
void PhysicsWorld::step(float timeStep, int32_t velocityIterations, int32_t positionIterations) {
    refuseWhileLocked("step");
    prepareStep();
    runLineMotors(timeStep);
    world_.Step(timeStep, velocityIterations, positionIterations);
    finishStep();
    runDeferred();
    // Thrown only now, when the parked bodies are back and the deferred work is done.
    rethrowPending();
}

void PhysicsWorld::prepareStep() {
    // Activation: a disabled body that comes into the area, static ones too.
    if (bounds_)
        for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) {
            BodyExt* e = ext(b);
            // An alwaysActive body is skipped here as well: if something else disabled it, this
            // pass does not enable it.
            if (!e || b->IsEnabled() || e->alwaysActive || outsideBounds(b, *e)) continue;
            b->SetEnabled(true);
            b->SetAwake(true);
        }
    if (needsIslands()) walkIslands();
}

// Whether a body would be put out of the area or held still: only then does
// it matter which bodies the moving ones reach.
bool PhysicsWorld::needsIslands() const {
    for (const b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) {
        const BodyExt* e = ext(b);
        // These tests mirror those in walkIslands. If one set changes, the other must follow, or a
        // walk that is needed would be skipped.
        if (!e || !b->IsAwake() || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
        if (e->paused) return true;
        if (bounds_ && !e->alwaysActive && outsideBounds(b, *e)) return true;
    }
    return false;
}

// Box2D 2.1's choice of island seeds, with the engine's two tests, run ahead
// of Box2D's own step: a body outside the area is put out of it unless a
// moving body reached it first, and paused bodies that nothing reaches are
// parked, asleep, for the step.
void PhysicsWorld::walkIslands() {
    // A new stamp makes all earlier marks stale without clearing them. When the counter wraps, 0
    // is passed over.
    if (++stamp_ == 0) stamp_ = 1;
    for (b2Body* seed = world_.GetBodyList(); seed; seed = seed->GetNext()) {
        BodyExt* e = ext(seed);
        // A body reached from an earlier seed is spared, even outside the area. The list order
        // therefore counts: an outside body touching a moving inside one stays if the inside one
        // is the earlier seed, but is put out if it comes first itself.
        if (!e || e->islandStamp == stamp_) continue;
        if (!seed->IsAwake() || !seed->IsEnabled() || e->paused || seed->GetType() == b2_staticBody) continue;
        if (bounds_ && !e->alwaysActive && outsideBounds(seed, *e)) {
            // Sleep also clears the velocity in Box2D, so the body does not keep its old motion
            // for when it is enabled again.
            seed->SetAwake(false);
            seed->SetEnabled(false);  // its contacts end here
            continue;
        }
        markIsland(seed);
    }
    // A second pass, because only after every seed has spread is it known which paused bodies
    // nothing reached.
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) {
        BodyExt* e = ext(b);
        if (!e || !e->paused || e->islandStamp == stamp_) continue;
        if (!b->IsAwake() || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
        e->parked = true;
        // Saved before SetAwake(false), which sets both velocities to zero.
        e->parkedVelocity = b->GetLinearVelocity();
        e->parkedAngularVelocity = b->GetAngularVelocity();
        b->SetAwake(false);
        parked_.push_back(b);
    }
}

// Marks everything connected to the seed, using a stack in place of recursion. A body is stamped
// when it is pushed, so it is pushed at most once and loops of contacts end. A static body is
// marked but not followed, so two crates on the same floor stay in separate islands.
void PhysicsWorld::markIsland(b2Body* seed) {
    stack_.clear();
    ext(seed)->islandStamp = stamp_;
    stack_.push_back(seed);
    while (!stack_.empty()) {
        b2Body* b = stack_.back();
        stack_.pop_back();
        // Islands do not spread across static bodies.
        if (b->GetType() == b2_staticBody) continue;
        auto reach = [&](b2Body* other) {
            BodyExt* oe = ext(other);
            if (!oe || oe->islandStamp == stamp_) return;
            oe->islandStamp = stamp_;
            stack_.push_back(other);
        };
        for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next) {
            b2Contact* c = ce->contact;
            // Only contacts that can push count: those enabled, touching and without a sensor on
            // either side.
            if (!c->IsEnabled() || !c->IsTouching()) continue;
            if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
            reach(ce->other);
        }
        // A joint links its bodies even when they do not touch, unless the other one is disabled.
        for (b2JointEdge* je = b->GetJointList(); je; je = je->next)
            if (je->other->IsEnabled()) reach(je->other);
    }
}

// A parked body that a contact woke goes back to sleep: it moves only when
// Box2D's islands reach it from a moving body.
void PhysicsWorld::repark(b2Contact* contact) {
    if (parked_.empty()) return;
    for (b2Body* b : {contact->GetFixtureA()->GetBody(), contact->GetFixtureB()->GetBody()}) {
        BodyExt* e = ext(b);
        if (e && e->parked && b->IsAwake()) b->SetAwake(false);
    }
}

void PhysicsWorld::finishStep() {
    for (b2Body* b : parked_) {
        BodyExt* e = ext(b);
        if (!e) continue;
        e->parked = false;
        // Still asleep: nothing moved it. It is awake again with its velocity.
        if (!b->IsAwake()) {
            // Woken explicitly, since setting a velocity of zero would not wake it. A body already
            // awake was reached during the step and keeps the velocity it got there.
            b->SetAwake(true);
            b->SetLinearVelocity(e->parkedVelocity);
            b->SetAngularVelocity(e->parkedAngularVelocity);
        }
    }
    parked_.clear();
}

// Box2D 2.1's line joint drives the second body along the axis; the wheel
// joint it is made as cannot, so the world gives the motor's impulse itself,
// once a step, clamped to the motor's force.
void PhysicsWorld::runLineMotors(float timeStep) {
    for (b2Joint* j : lineMotors_) {
        JointExt* e = ext(j);
        auto* w = static_cast<b2WheelJoint*>(j);
        b2Body* a = w->GetBodyA();
        b2Body* b = w->GetBodyB();
        if (!e || !a->IsEnabled() || !b->IsEnabled()) continue;
        // The axis is stored in body A's frame, so it turns with A.
        const b2Vec2 axis = b2Mul(a->GetTransform().q, w->GetLocalAxisA());
        const b2Vec2 pB = b->GetWorldPoint(w->GetLocalAnchorB());
        const b2Vec2 rA = pB - a->GetWorldCenter();  // the distance between the anchors included
        const b2Vec2 rB = pB - b->GetWorldCenter();
        const float a1 = b2Cross(rA, axis), a2 = b2Cross(rB, axis);
        // Only dynamic bodies give way. Static and kinematic ones count as infinitely heavy, which
        // also avoids dividing by a mass of 0.
        const float invMassA = a->GetType() == b2_dynamicBody ? 1.0f / a->GetMass() : 0.0f;
        const float invMassB = b->GetType() == b2_dynamicBody ? 1.0f / b->GetMass() : 0.0f;
        const float invIA = a->GetType() == b2_dynamicBody && a->GetInertia() > 0 ? 1.0f / a->GetInertia() : 0.0f;
        const float invIB = b->GetType() == b2_dynamicBody && b->GetInertia() > 0 ? 1.0f / b->GetInertia() : 0.0f;
        // The change in speed along the axis per unit of impulse. Two bodies of mass 2 without
        // lever arms give k = 1.
        const float k = invMassA + invMassB + invIA * a1 * a1 + invIB * a2 * a2;
        // When neither body can give way there is nothing to drive, and the division below would
        // be by 0.
        if (!(k > 0)) continue;
        const float cdot = b2Dot(axis, b->GetLinearVelocity() - a->GetLinearVelocity()) + a2 * b->GetAngularVelocity() -
                           a1 * a->GetAngularVelocity();
        // With k = 1, a wanted speed of 3 and a present one of 1, the impulse is 2. A step of 0.02
        // and a force of 50 limit it to 1, so the speed reaches only 2 in this step.
        const float limit = timeStep * e->maxMotorForce;
        const float impulse = b2Clamp((e->motorSpeed - cdot) / k, -limit, limit);
        if (impulse == 0) continue;
        // Equal and opposite impulses at the same point leave the total momentum of the pair
        // unchanged.
        a->ApplyLinearImpulse(-impulse * axis, pB, true);
        b->ApplyLinearImpulse(impulse * axis, pB, true);
    }
}

void PhysicsWorld::drawDebugData(b2Draw& draw) {
    world_.SetDebugDraw(&draw);
    world_.DebugDraw();
    // Taken out again at once, so Box2D keeps no pointer to a drawer that may not outlast the
    // call.
    world_.SetDebugDraw(nullptr);
}

// ---- contacts ----

int32_t PhysicsWorld::contactKey(const b2Contact* contact) const {
    auto it = keys_.find(contact);
    return it == keys_.end() ? 0 : it->second;
}

void PhysicsWorld::resetManifold(b2WorldManifold& out) {
    out.normal.SetZero();
    for (int i = 0; i < b2_maxManifoldPoints; ++i) {
        out.points[i].SetZero();
        out.separations[i] = 0;
    }
}

void PhysicsWorld::initializeManifold(b2WorldManifold& out, const b2Contact* contact) {
    // Without points, out keeps what it held, so a caller that wants zeros must reset it first, as
    // describe does.
    if (contact->GetManifold()->pointCount == 0) return;
    // GetWorldManifold writes only as many points as the contact has, so old values would
    // otherwise stay in the remaining slots.
    resetManifold(out);
    contact->GetWorldManifold(&out);
}

// ---- ray query ----

namespace {

class RayAdapter : public b2RayCastCallback {
public:
    RayAdapter(const PhysicsWorld::RayCallback& cb, const B2ContactFilter& filter, const b2Fixture* with)
        : cb_(cb), filter_(filter), with_(with) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        // A result of -1 tells Box2D to pass over this fixture and go on with the ray at its
        // present length.
        if (!filter_.rayCollide(with_, fixture)) return -1.0f;
        return cb_(fixture, point, normal, fraction);
    }

private:
    const PhysicsWorld::RayCallback& cb_;
    const B2ContactFilter& filter_;
    const b2Fixture* with_;
};

}  // namespace

void PhysicsWorld::rayCast(const RayCallback& callback, const b2Vec2& p1, const b2Vec2& p2,
                           const b2Fixture* with) const {
    // Box2D asserts on a ray of length zero; it meets nothing.
    if (b2DistanceSquared(p1, p2) <= 0) return;
    // The adapter holds only references, which is enough because Box2D uses it within this call
    // alone.
    RayAdapter adapter(callback, filter_, with);
    world_.RayCast(&adapter, p1, p2);
}

b2Fixture* PhysicsWorld::rayCastOne(const b2Vec2& p1, const b2Vec2& p2, const b2Fixture* with) const {
    b2Fixture* nearest = nullptr;
    rayCast(
        [&](b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) {
            nearest = f;
            // Returning the fraction cuts the ray off at this hit, so each later report is nearer
            // and the last one is the nearest. After a hit at 0.7, a fixture at 0.9 is no longer
            // reported, but one at 0.3 is and replaces it.
            return fraction;
        },
        p1, p2, with);
    return nearest;
}

std::vector<b2Fixture*> PhysicsWorld::rayCastAll(const b2Vec2& p1, const b2Vec2& p2, const b2Fixture* with) const {
    std::vector<b2Fixture*> all;
    rayCast(
        [&](b2Fixture* f, const b2Vec2&, const b2Vec2&, float) {
            all.push_back(f);
            // A result of 1 keeps the ray at full length, so nothing is cut off. The hits come in
            // the order Box2D finds them, not by distance, and a fixture with several parts, such
            // as a chain, can appear more than once.
            return 1.0f;
        },
        p1, p2, with);
    return all;
}

}  // namespace trelvox::models::physics
