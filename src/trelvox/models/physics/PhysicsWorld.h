#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "trelvox/models/physics/BodyOwner.h"
#include "trelvox/models/physics/ContactFilter.h"
#include "trelvox/models/physics/PhysicsDefs.h"

namespace trelvox::models::physics {

// The engine's fields beside a body, reached through its user data.
struct BodyExt {
    BodyOwner* owner = nullptr;
    int32_t groupID = ACTOR_ID;
    // The body's box for the active area: from position + origin, size wide
    // and high. Both zero: the body is tested as the point at its position.
    b2Vec2 origin{0, 0};
    b2Vec2 size{0, 0};
    bool ignoreGravity = false;
    bool alwaysActive = false;
    bool paused = false;
    // The damping the engine set, applied per step as clamp(1 - h * d, 0, 1).
    double linearDamping = 0;
    double angularDamping = 0;

    // The step's own state.
    uint32_t islandStamp = 0;
    bool parked = false;
    bool pendingDestroy = false;
    b2Vec2 parkedVelocity{0, 0};
    float parkedAngularVelocity = 0;
};

// The engine's fields beside a fixture.
struct FixtureExt {
    BodyOwner* owner = nullptr;
    int32_t groupID = ACTOR_ID;  // INHERIT_ID: the body's group
};

// The engine's fields beside a joint.
struct JointExt {
    int32_t ID = 0;
    // A line joint, made as a wheel joint: its linear motor runs here.
    bool lineMotor = false;
    float maxMotorForce = 0;
    float motorSpeed = 0;
};

// The physics world of one scene: Box2D's world with the engine's additions
// kept beside it. Its contact filter and contact listener are the engine's.
//
// Stepping adds what Box2D's own step lacks, before and after it:
//  - the active area: a disabled body whose box touches the screen bounds is
//    enabled and woken; an awake, moving body whose box lies outside them is
//    put to sleep and disabled (its contacts end), unless it is always active
//    or is reached, through touching contacts and joints, from a body that
//    moves inside them;
//  - paused bodies are never the seed of motion: one that nothing moving
//    reaches is held still through the step and then given its velocity
//    back; one that is reached moves with what reached it.
//
// A change of the world while it steps is refused (creating) or deferred to
// the end of the step (destroying, enabling); a position or mass change is
// ignored, as Box2D ignores it. What a contact callback throws is held and
// thrown again once the step (or the world call that ran the callback) has
// finished, so Box2D is never left half way and the world never stays locked.
class PhysicsWorld {
public:
    // The length of the engine's step; the damping is converted for it.
    static constexpr double kStepSeconds = 0.01;

    PhysicsWorld(const b2Vec2& gravity, const CollisionMap* collisionMap);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    b2World& world() { return world_; }
    const b2World& world() const { return world_; }
    bool isLocked() const { return world_.IsLocked(); }
    const B2ContactFilter& contactFilter() const { return filter_; }
    // A static body without fixtures at the origin, made with the world.
    b2Body* groundBody() const { return ground_; }

    // The active area, in physics units; none until set. The engine moves the
    // box in place before each step.
    void setScreenBounds(const b2AABB& box) { bounds_ = box; }
    b2AABB* getScreenBounds() { return bounds_ ? &*bounds_ : nullptr; }

    // ---- bodies, fixtures and joints ----
    b2Body* createBody(const B2BodyDef& def, BodyOwner* owner);
    b2Fixture* createFixture(b2Body* body, const b2FixtureDef& def, int32_t groupID, BodyOwner* owner);
    b2Fixture* createFixture(b2Body* body, const B2FixtureDef& def, BodyOwner* owner) {
        return createFixture(body, def, def.groupID, owner);
    }
    // The body of an owner without a body definition: static when stationary,
    // else kinematic or dynamic; no rotation unless it may rotate; one fixture
    // of the shape (density 0.1, friction 1, restitution 0, a sensor when asked,
    // in the body's group).
    b2Body* createShapeBody(BodyOwner* owner, const B2BodyDef& def, const b2Shape& shape, bool isSensor);
    // The same with a list of shapes: one solid fixture per shape, in the
    // terrain group.
    b2Body* createShapeBody(BodyOwner* owner, const B2BodyDef& def, const std::vector<const b2Shape*>& shapes);
    static B2BodyDef shapeBodyDef(int32_t groupID, const b2Vec2& position, bool isStationary, bool isKinematic,
                                  bool canRotate);

    // The joint gets the ID. A line joint is made as a wheel joint whose
    // linear motor the world runs itself.
    b2Joint* createJoint(const b2JointDef& def, int32_t ID);
    b2Joint* createJoint(const B2LineJointDef& def, int32_t ID);

    void destroyBody(b2Body* body);
    void destroyFixture(b2Fixture* fixture);
    void destroyJoint(b2Joint* joint);
    void setEnabled(b2Body* body, bool enabled);
    // Teleports, keeping the angle.
    void setPosition(b2Body* body, const b2Vec2& position);
    // Box2D 2.4 moves the proxies with the body; the fast form is the same teleport.
    void setPositionFast(b2Body* body, const b2Vec2& position) { setPosition(body, position); }
    void setAngle(b2Body* body, float angle);
    void setMassData(b2Body* body, const b2MassData& data);

    // Told when a joint went with its body.
    std::function<void(b2Joint*)> onJointDestroyed;

    // ---- the engine's additions ----
    static BodyExt* ext(const b2Body* body);
    static FixtureExt* ext(const b2Fixture* fixture);
    static JointExt* ext(const b2Joint* joint);
    static BodyOwner* ownerOf(const b2Body* body);
    static BodyOwner* ownerOf(const b2Fixture* fixture);
    static int32_t groupOf(const b2Body* body);
    // The fixture's own group; INHERIT_ID stays as it is.
    static int32_t groupOf(const b2Fixture* fixture);
    static int32_t jointID(const b2Joint* joint);
    static void setJointID(b2Joint* joint, int32_t ID);

    // Friction and restitution of every fixture, and of the contacts the
    // body has now, which Box2D mixed when they were made.
    static void setFriction(b2Body* body, double value);
    static void setBounciness(b2Body* body, double value);
    static void setPaused(b2Body* body, bool paused);
    static bool isPaused(const b2Body* body);
    static void setIgnoreGravity(b2Body* body, bool ignore);
    static bool isIgnoringGravity(const b2Body* body);
    static void setAlwaysActive(b2Body* body, bool alwaysActive);
    static bool isAlwaysActive(const b2Body* body);
    static void setOriginAndSize(b2Body* body, const b2Vec2& origin, const b2Vec2& size);
    // Box2D 2.4 damps by 1 / (1 + h * d) where 2.1 damped by clamp(1 - h * d,
    // 0, 1); the body is given the coefficient that damps alike at the
    // engine's step, and the engine's own value is kept.
    static void setLinearDamping(b2Body* body, double damping);
    static double getLinearDamping(const b2Body* body);
    static void setAngularDamping(b2Body* body, double damping);
    static double getAngularDamping(const b2Body* body);
    static float boxDamping(double damping);

    // ---- stepping ----
    void step(float timeStep, int32_t velocityIterations, int32_t positionIterations);
    void clearForces() { world_.ClearForces(); }
    void drawDebugData(b2Draw& draw);

    // ---- contacts ----
    // The number the contact listener gave the contact when it began; a
    // contact never begun has 0, one Box2D reused the number of its last use.
    int32_t contactKey(const b2Contact* contact) const;
    void setContactKey(const b2Contact* contact, int32_t key) { keys_[contact] = key; }
    // The contact's world manifold by 2.1's rules: a manifold without points
    // leaves `out` as it was; otherwise normal and points start from zero.
    static void initializeManifold(b2WorldManifold& out, const b2Contact* contact);
    static void resetManifold(b2WorldManifold& out);

    // ---- ray query ----
    // Every fixture the segment from p1 to p2 crosses that the contact
    // filter's ray rule lets through with `with` (none: every fixture). The
    // callback answers as Box2D's does: -1 skips the fixture, 0 ends the
    // query, a fraction clips the ray, 1 goes on.
    using RayCallback = std::function<float(b2Fixture*, const b2Vec2& point, const b2Vec2& normal, float fraction)>;
    void rayCast(const RayCallback& callback, const b2Vec2& p1, const b2Vec2& p2,
                 const b2Fixture* with = nullptr) const;
    // The nearest fixture the ray meets, or null; every fixture it crosses.
    b2Fixture* rayCastOne(const b2Vec2& p1, const b2Vec2& p2, const b2Fixture* with = nullptr) const;
    std::vector<b2Fixture*> rayCastAll(const b2Vec2& p1, const b2Vec2& p2, const b2Fixture* with = nullptr) const;

    // Runs f; what it throws is held for the end of the current world call.
    template <class F>
    void guarded(F&& f) noexcept {
        try {
            f();
        } catch (...) {
            hold(std::current_exception());
        }
    }
    void hold(std::exception_ptr e) {
        if (!pending_) pending_ = std::move(e);
    }
    // Throws what a callback held, if anything.
    void rethrowPending();

private:
    class Filter;
    class Listener;
    class Goodbye;

    void refuseWhileLocked(const char* what) const;
    void prepareStep();
    bool needsIslands() const;
    void walkIslands();
    void markIsland(b2Body* seed);
    void runLineMotors(float timeStep);
    void finishStep();
    void runDeferred();
    void repark(b2Contact* contact);
    bool outsideBounds(const b2Body* body, const BodyExt& e) const;
    void forgetBody(b2Body* body);
    void forgetJoint(b2Joint* joint);

    B2ContactFilter filter_;
    std::unique_ptr<Filter> filterAdapter_;
    std::unique_ptr<Listener> listenerAdapter_;
    std::unique_ptr<Goodbye> goodbye_;
    b2World world_;
    b2Body* ground_ = nullptr;
    std::optional<b2AABB> bounds_;
    std::unordered_map<const b2Contact*, int32_t> keys_;
    std::vector<b2Joint*> lineMotors_;
    std::vector<b2Body*> parked_;
    std::vector<b2Body*> stack_;
    uint32_t stamp_ = 0;
    struct Deferred {
        enum class Kind { DestroyBody, DestroyFixture, DestroyJoint, Enable, Disable } kind;
        void* target;
    };
    std::vector<Deferred> deferred_;
    std::exception_ptr pending_;
};

}  // namespace trelvox::models::physics
