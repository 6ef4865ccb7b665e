// Actors of the rigid-body mode in a running scene: their bodies through
// the engine's step, groups, pausing, regions, collision records, recycling
// and teardown, and the members that act on the body.
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "trelvox/engine/Actor.h"
#include "trelvox/engine/EnginePhysicsFixture.h"
#include "trelvox/engine/SceneActors.h"
#include "trelvox/models/physics/PhysicsWorld.h"

namespace {

using namespace trelvox::testing;
using trelvox::models::actor::ActorType;

// Each test calls start() to load a scene, adds actors with actor(), advances with steps() and
// then reads either the actor's fields or its Box2D body. The expected numbers mix two units:
// actor positions and sizes are pixels, body positions and shape vertices are Box2D units, at 10
// pixels to the unit. A velocity of 3 therefore moves an actor 0.3 pixels per step, so 20 steps
// give the 6 pixels that the follower test expects.
class ActorPhysicsTest : public EnginePhysicsTest {
protected:
    // Tests name just the members they care about through designated initializers, which must keep
    // the order of declaration. The rest gives a movable 20 by 20 pixel box in the actors' group
    // with no type.
    struct Box {
        double x = 0, y = 0, w = 20, h = 20;
        int32_t group = mp::ACTOR_ID;
        bool stationary = false;
        std::shared_ptr<ActorType> type = nullptr;
    };
    // An actor with a box body of its size, centred at (x, y), in the scene's table.
    ActorPtr actor(const Box& b) {
        ActorSpec spec;
        // The increment comes first, so the first actor of a test has ID 1 and the second ID 2.
        // Expected strings such as "enter 1" and "actor 2 below" depend on creation order.
        spec.ID = ++lastID;
        spec.groupID = b.group;
        spec.x = b.x;
        spec.y = b.y;
        spec.width = b.w;
        spec.height = b.h;
        spec.isStationary = b.stationary;
        spec.shape = std::shared_ptr<const b2Shape>(Actor::createBox(b.w, b.h));
        spec.actorType = b.type;
        ActorPtr a = Actor::make(engine, std::move(spec));
        // Lookups by ID go through this table, as getActorsInRegion does, so the actor is entered
        // by hand under its own ID. Tests that call Actor::make directly skip this step.
        engine->actors->allActors.put(a->ID, a);
        return a;
    }
    // For the tests that pause or recycle; a Box has no type by default. Each call makes a
    // separate object, so the recycling test keeps one pointer and uses it for the actor, the
    // pool's key and the lookup.
    static std::shared_ptr<ActorType> pausableType() {
        return std::make_shared<ActorType>(9, -1, "Pawn", mp::ACTOR_ID, -1, nullptr, mp::B2BodyDef{},
                                           PhysicsMode::NORMAL_PHYSICS, true, true, false);
    }
    // Gravity points down, since y grows downwards, and the floor spans the full 640 pixel width
    // from y 100 to 120.
    static const char* fallScene() {
        return R"({"id": 0, "name": "Start", "size": [640, 480], "gravity": [0, 10],
                   "terrain": [{"x": 0, "y": 100, "points": [[0, 0], [640, 0], [640, 20], [0, 20]]}]})";
    }
    // GoogleTest builds a new fixture object for each test, so IDs start again at 1. A test that
    // starts a second scene itself has to reset this to get the same IDs.
    int32_t lastID = 0;
};

TEST_F(ActorPhysicsTest, ABoxFallsOntoTheFloorAndRestsTheSameWayEveryRun) {
    auto run = [&] {
        start(fallScene());
        // Both runs must give the actor the same ID, so that the runs differ in nothing the test
        // controls.
        lastID = 0;
        ActorPtr a = actor({.x = 100, .y = 20});
        EXPECT_EQ(a->body->GetType(), b2_dynamicBody);
        std::vector<std::pair<double, double>> path;
        for (int i = 0; i < 300; ++i) {
            steps(1);
            path.emplace_back(a->realX, a->realY);
        }
        // The floor's top is at 100 pixels; the box is 20 high.
        EXPECT_NEAR(a->realY, 90, 0.3);
        EXPECT_EQ(a->getY(), 90) << "without a sprite the actor is a point: its edges are its centre";
        EXPECT_NEAR(a->realX, 100, 1e-4);
        EXPECT_NEAR(a->getYVelocity(), 0, 1e-3);
        return path;
    };
    const auto first = run();
    // The first scene is torn down before the second start, so the second run cannot meet the
    // first run's box.
    engine->cleanup();
    const auto second = run();
    // The comparison is exact on purpose: all 300 recorded positions must match to the last bit,
    // so a tolerance here would hide a loss of determinism.
    EXPECT_EQ(first, second);
}

// Solid tiles are walls in the rigid-body mode too: the compiler outlines
// them. One box moves right inside a walled room (a hole in the solid), one
// moves left onto the room from outside; each stops at the wall it meets.
TEST_F(ActorPhysicsTest, AWallOfSolidTilesStopsAnActorFromEitherSide) {
    // The image is 32 by 16 pixels, room for two 16 pixel tiles, but the tileset gives a collision
    // shape to tile 0 only. Tile 1, the "o" of the map, is drawn without one.
    src.write("art/ground.svg", compiler::testing::svgRect(32, 16));
    src.write("resources/ground.json", R"({"tilesets": [{"id": 20, "name": "Ground", "tileSize": [16, 16],
        "image": "../art/ground.svg", "tiles": [{"id": 0, "collision": "Full"}]}]})");
    // Walls fill columns 2 to 9 and rows 1 to 5, so the room's inside spans x 48 to 144 and y 32
    // to 80. The tile shape is inserted at index 1 of the game's JSON, just behind the opening
    // brace, which is why the inserted text ends with a comma.
    start(R"({"id": 0, "name": "Start", "size": [320, 160], "tileSize": [16, 16], "gravity": [0, 0],
        "layers": [{"id": 0, "name": "Main", "tiles": {"legend": {"#": ["Ground", 0], "o": ["Ground", 1]},
          "rows": ["....................",
                   "..########..........",
                   "..#ooo...#..........",
                   "..#......#..........",
                   "..#......#..........",
                   "..########.........."]}}]})",
          "", std::string(kGame).insert(1, R"("tileShapes": [{"id": 0, "name": "Full",
              "points": [[0, 0], [1, 0], [1, 1], [0, 1]]}], )"));
    // The box covers y 48 to 64, directly under the "o" tiles of row 2, whose lower edge is at 48.
    // If those tiles were solid, the box would start in contact with them.
    ActorPtr inside = actor({.x = 96, .y = 56, .w = 16, .h = 16});
    ActorPtr outside = actor({.x = 240, .y = 56, .w = 16, .h = 16});
    inside->setXVelocity(30);
    outside->setXVelocity(-30);
    // At 30 the boxes cover 3 pixels per step. The inner one has 40 pixels to its wall and the
    // outer one 72, so both arrive within about 25 steps and the rest shows that they stay. The
    // expected centres are half a box from the wall: 144 - 8 = 136 and 160 + 8 = 168.
    steps(200);
    // The room's inner right side is at 144, its outer right side at 160.
    EXPECT_NEAR(inside->realX, 136, 0.5);
    EXPECT_NEAR(outside->realX, 168, 0.5);
    EXPECT_NEAR(inside->realY, 56, 0.5) << "the tiles without a shape are no walls";
}

TEST_F(ActorPhysicsTest, GroupPairsCollideAsTheGameSays) {
    struct Case {
        int32_t a, b;
        bool touch;
    };
    // Cards (4) meet actors (3) only; actors meet actors and terrain (1).
    const Case cases[] = {{3, 3, true}, {4, 3, true}, {3, 4, true}, {4, 4, false}, {3, 1, true}, {4, 1, false}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " with " + std::to_string(c.b));
        ActorPtr one = actor({.x = 300, .y = 200, .group = c.a});
        // The centres are 5 pixels apart on each axis, so the 20 pixel boxes overlap from the
        // start and one step is enough to create a contact if the groups allow it.
        ActorPtr two = actor({.x = 305, .y = 205, .group = c.b});
        steps(1);
        EXPECT_EQ(one->contactTables()->contactCount > 0, c.touch);
        EXPECT_EQ(two->contactTables()->contactCount > 0, c.touch);
        // Both boxes have to go before the next case, which places its pair at the same spot and
        // would otherwise touch these too.
        engine->removeActor(one);
        engine->removeActor(two);
    }
}

TEST_F(ActorPhysicsTest, APausedActorStaysAloneButMovesWhenPushed) {
    start();
    ActorPtr still = actor({.x = 300, .y = 200, .type = pausableType()});
    still->setXVelocity(5);
    still->pause();
    ASSERT_TRUE(PhysicsWorld::isPaused(still->body));
    // Unpaused, a velocity of 5 would carry the actor 25 pixels in these 50 steps, far beyond the
    // tolerance below.
    steps(50);
    EXPECT_NEAR(still->getX(false), 300, 1e-3) << "nothing moving reaches it";
    EXPECT_FLOAT_EQ(still->getXVelocity(), 5) << "it keeps its own velocity for later";

    ActorPtr pusher = actor({.x = 200, .y = 200});
    pusher->setXVelocity(20);
    // The gap between the boxes is 80 pixels, from 210 to 290. At 2 pixels per step the pusher
    // needs about 40 steps, which leaves some 60 for pushing.
    steps(100);
    EXPECT_GT(still->getX(false), 300) << "pushed through the contact";
    still->unpause();
    EXPECT_FALSE(PhysicsWorld::isPaused(still->body));
}

TEST_F(ActorPhysicsTest, AnActorCrossingARegionEntersOnceAndLeavesOnce) {
    start();
    Region& goal = *physics->regions.at(2);
    // The region spans 10..74 by 20..52 pixels.
    ActorPtr a = actor({.x = -20, .y = 36, .w = 10, .h = 10});
    // The actor starts at a negative x, left of the scene, and a body outside the active area can
    // be disabled. It must keep moving there to reach the region at all.
    a->makeAlwaysSimulate();
    a->setXVelocity(20);
    // The box enters when its right edge passes 10 and is out when its left edge passes 74, that
    // is with its centre going from 5 to 79.
    const Crossing c = cross(goal, a.get());
    EXPECT_TRUE(c.wasInside);
    EXPECT_FALSE(goal.containsActor(a.get()));
    // Comparing the whole list also catches repeated events, for example an enter for every step
    // spent inside.
    EXPECT_EQ(c.events, (std::vector<std::string>{"enter 1", "exit 1"}));
}

TEST_F(ActorPhysicsTest, CollisionRecordsReachTheActorThenItsTypeAndGroup) {
    start();
    ActorPtr a = actor({.x = 300, .y = 200});
    // The boxes share their x and overlap by 5 pixels in height, 205 to 210, so the contact lies
    // on the lower side of the first actor and its record has thisFromBottom set.
    ActorPtr b = actor({.x = 300, .y = 215});
    std::vector<std::string> seen;
    ActorPtr lastSeen;
    a->collisionListeners.add([&](const Value& v, Actor::CollisionListeners&) {
        auto c = v.as<Collision>();
        // The last collided actor is static state of Actor, so it is read inside the callback,
        // while this collision is being reported.
        lastSeen = Actor::getLastCollidedActor();
        seen.push_back("actor " + std::to_string(c->otherActor.lock()->ownerID()) +
                       (c->thisFromBottom ? " below" : ""));
    });
    // The listener was added straight to the list, so the count has to be raised with it. The two
    // are kept in step by hand here and in the throwing test, which sets both back.
    ++a->collisionListenerCount;
    // Both boxes are in group 3, so the pair's key is the same from either side. That makes a
    // double report possible, and the expected list rules it out.
    engine->listeners->collisionList(groupKey(3), groupKey(3)).add([&](const Value&, EventListeners&) {
        seen.push_back("group");
    });
    steps(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"actor 2 below", "group"}))
        << "the group pair runs once per step, though both actors see the contact";
    EXPECT_EQ(lastSeen, b);
    seen.clear();
    engine->removeActor(b);
    steps(1);
    EXPECT_TRUE(seen.empty()) << "the record went with the contact";
    EXPECT_EQ(a->contactTables()->collisionsCount, 0);
}

TEST_F(ActorPhysicsTest, AListenerThatThrowsLeavesTheWorldUnlocked) {
    start();
    ActorPtr a = actor({.x = 300, .y = 200});
    ActorPtr b = actor({.x = 300, .y = 215});
    a->collisionListeners.add([](const Value&, Actor::CollisionListeners&) { throw std::runtime_error("boom"); });
    ++a->collisionListenerCount;
    // The exception must come out of the step to the caller, and the world's lock must be released
    // on the way. A world left locked would refuse to create or destroy bodies from then on.
    EXPECT_THROW(steps(1), std::runtime_error);
    EXPECT_FALSE(world().isLocked());
    // The boxes still overlap, so the listener would throw again in the next steps if it stayed.
    a->collisionListeners.clear();
    a->collisionListenerCount = 0;
    steps(5);
    EXPECT_FALSE(world().isLocked());
}

TEST_F(ActorPhysicsTest, ARecycledActorKeepsItsBodyDisabledAndGetsItBack) {
    start();
    auto type = pausableType();
    ActorPtr a = actor({.x = 300, .y = 200, .type = type});
    // The actor is put into its type's pool by hand, under the same type ID that
    // getRecycledActorOfTypeOnLayer is asked for below.
    engine->actors->recycledActorsOfType[type->ID].push_back(a);
    ActorPtr b = actor({.x = 300, .y = 215});
    steps(1);
    // Without a contact before the recycling, the zero counts afterwards would prove nothing.
    ASSERT_GT(a->contactTables()->contactCount, 0);
    b2Body* body = a->body;
    engine->recycleActor(a);
    EXPECT_EQ(a->body, body) << "kept for reuse";
    EXPECT_FALSE(body->IsEnabled());
    EXPECT_EQ(a->contactTables()->contactCount, 0);
    EXPECT_EQ(b->contactTables()->contactCount, 0) << "both sides hear of the end";
    // Steps with a recycled actor in the pool must run while its body exists but is disabled.
    steps(2);

    ActorPtr again = engine->getRecycledActorOfTypeOnLayer(type, -1, 100, 50);
    ASSERT_EQ(again, a);
    EXPECT_TRUE(a->body->IsEnabled());
    EXPECT_NEAR(a->getX(false), 100, 1e-4);
    // Recycled a second time so that the teardown meets a disabled body beside the enabled one of
    // the other actor.
    engine->recycleActor(a);
    // The teardown destroys the disabled body once, with the world's others.
    engine->cleanup();
    EXPECT_EQ(a->body, nullptr);
    EXPECT_EQ(b->body, nullptr);
}

TEST_F(ActorPhysicsTest, ASceneWithJointsBetweenActorsIsTornDownOnce) {
    start();
    ActorPtr a = actor({.x = 100, .y = 100}), b = actor({.x = 140, .y = 100}), c = actor({.x = 180, .y = 100});
    physics->createStickJoint(a->body, b->body);
    physics->createHingeJoint(b->body, c->body);
    // The null second body ties the actor to no other actor. The chain is a-b, b-c and c alone, so
    // two of the three joints hang on c.
    physics->createSlidingJoint(c->body, nullptr, b2Vec2(1, 0));
    steps(5);
    // Box2D destroys a body's joints together with the body, so the joint table must drop its
    // entries for them as well, or it would keep dangling pointers. Only the a-b joint is left.
    engine->removeActor(c);
    EXPECT_EQ(physics->joints.size(), 1u) << "the joints went with the body";
    steps(5);
    engine->cleanup();
    for (const auto& o : {a, b, c}) {
        EXPECT_EQ(o->body, nullptr);
        EXPECT_TRUE(o->destroyed);
    }
    // The actor is already marked destroyed and has no body. Another destroy() must be harmless,
    // and the engine must then be able to load a scene again.
    a->destroy();
    engine->loadScene(0);
    steps(2);
}

TEST_F(ActorPhysicsTest, MotionActsOnTheBodyInTheRigidBodyModeAndOnTheFieldsOtherwise) {
    start();
    ActorPtr rigid = actor({.x = 300, .y = 200});
    ActorSpec spec;
    spec.physicsMode = PhysicsMode::SIMPLE_PHYSICS;
    // Made without a place in the actors' table. Its calls are checked directly, with no step in
    // between.
    ActorPtr simple = Actor::make(engine, spec);
    for (const ActorPtr& a : {rigid, simple}) {
        SCOPED_TRACE(a == rigid ? "rigid" : "simple");
        // The direction is in degrees: at 90 the speed of 5 goes wholly into y, leaving x at 0 but
        // for rounding. Hence accelerateX(2) below must give exactly 2.
        a->setVelocity(90, 5);
        EXPECT_NEAR(a->getXVelocity(), 0, 1e-6);
        EXPECT_NEAR(a->getYVelocity(), 5, 1e-6);
        a->accelerateX(2);
        EXPECT_NEAR(a->getXVelocity(), 2, 1e-6);
        a->setAngle(90, false);
        EXPECT_NEAR(a->getAngleInDegrees(), 90, 1e-4);
        a->rotate(45, false);
        EXPECT_NEAR(a->getAngleInDegrees(), 135, 1e-4);
        a->setAngularVelocity(1);
        EXPECT_NEAR(a->getAngularVelocity(), 1, 1e-6);
    }
    // The simple mode stores its spin in degrees while the getter answers in radians, so 1 is kept
    // as 180 / pi.
    EXPECT_DOUBLE_EQ(simple->rSpeed, 57.29577951308402);
    simple->xSpeed = simple->ySpeed = 0;
    // The direction is normalised first: (3, 4) has length 5 and becomes (0.6, 0.8). The magnitude
    // of 100 then adds a speed of 1 along it.
    simple->push(3, 4, 100);
    EXPECT_DOUBLE_EQ(simple->xSpeed, 0.6);
    EXPECT_DOUBLE_EQ(simple->ySpeed, 0.8);
    // A zero vector has no direction, and normalising it would divide by zero.
    simple->applyImpulse(0, 0, 100);
    EXPECT_DOUBLE_EQ(simple->xSpeed, 0.6) << "a zero direction changes nothing";

    rigid->setXVelocity(0);
    rigid->setYVelocity(0);
    // An impulse changes velocity by impulse / mass, so the factor of the body's own mass gives 3
    // whatever density the box has.
    rigid->applyImpulse(1, 0, rigid->body->GetMass() * 3);
    EXPECT_NEAR(rigid->getXVelocity(), 3, 1e-4);
}

// What no number would spoil for good: the body, the actor's own motion and
// its drawing. A refused call leaves all of it as it was.
struct MotionState {
    std::vector<double> values;
    explicit MotionState(const Actor& a) {
        values = {a.realX,
                  a.realY,
                  a.realAngle,
                  a.realScaleX,
                  a.realScaleY,
                  a.alpha(),
                  a.xSpeed,
                  a.ySpeed,
                  a.rSpeed,
                  a.getXVelocity(),
                  a.getYVelocity(),
                  a.getAngle(),
                  a.getAngularVelocity(),
                  a.getMass(),
                  a.getAngularMass(),
                  a.getLinearDamping(),
                  a.getAngularDamping(),
                  a.getFriction(),
                  a.getBounciness()};
        // The body is read directly as well as through the getters, so a value that spoils just
        // one of the two still shows. A rigid actor yields 25 values and a simple one 19;
        // snapshots of different length compare unequal.
        if (const b2Body* b = a.getBody())
            for (double v : {b->GetPosition().x, b->GetPosition().y, b->GetAngle(), b->GetLinearVelocity().x,
                             b->GetLinearVelocity().y, b->GetAngularVelocity()})
                values.push_back(v);
    }
    // The comparison is exact, and NaN is unequal even to itself, so a NaN in either snapshot
    // fails the test.
    bool operator==(const MotionState&) const = default;
};

TEST_F(ActorPhysicsTest, NoNumberReachesTheBodyTheMotionOrTheDrawing) {
    start();
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(Actor&)> act;
    };
    // Each case spoils a single argument and keeps the others finite, so the check of that one
    // argument has to refuse the whole call.
    const Case cases[] = {
        {"setAngle", [&](Actor& a) { a.setAngle(nan); }},
        {"setAngle in degrees", [&](Actor& a) { a.setAngle(inf, false); }},
        {"rotate", [&](Actor& a) { a.rotate(nan); }},
        {"setAngularVelocity", [&](Actor& a) { a.setAngularVelocity(nan); }},
        {"changeAngularVelocity", [&](Actor& a) { a.changeAngularVelocity(nan); }},
        {"setXVelocity", [&](Actor& a) { a.setXVelocity(nan); }},
        {"setYVelocity", [&](Actor& a) { a.setYVelocity(-inf); }},
        {"setVelocity's direction", [&](Actor& a) { a.setVelocity(nan, 5); }},
        {"setVelocity's speed", [&](Actor& a) { a.setVelocity(0, nan); }},
        {"accelerate", [&](Actor& a) { a.accelerate(90, nan); }},
        {"push's magnitude", [&](Actor& a) { a.push(1, 0, nan); }},
        {"push's direction", [&](Actor& a) { a.push(nan, 1, 1); }},
        {"pushInDirection", [&](Actor& a) { a.pushInDirection(nan, 10); }},
        {"applyImpulse", [&](Actor& a) { a.applyImpulse(0, 1, nan); }},
        {"applyImpulseInDirection", [&](Actor& a) { a.applyImpulseInDirection(0, inf); }},
        {"applyTorque", [&](Actor& a) { a.applyTorque(nan); }},
        {"spinTo", [&](Actor& a) { a.spinTo(nan, 0); }},
        {"spinBy", [&](Actor& a) { a.spinBy(inf, 0); }},
        {"growTo", [&](Actor& a) { a.growTo(nan, 1, 0); }},
        {"growTo upright", [&](Actor& a) { a.growTo(1, inf, 0); }},
        {"fadeTo", [&](Actor& a) { a.fadeTo(nan, 0); }},
        {"setMass", [&](Actor& a) { a.setMass(nan); }},
        {"setAngularMass", [&](Actor& a) { a.setAngularMass(nan); }},
        {"setLinearDamping", [&](Actor& a) { a.setLinearDamping(nan); }},
        {"setAngularDamping", [&](Actor& a) { a.setAngularDamping(nan); }},
        {"setFriction", [&](Actor& a) { a.setFriction(nan); }},
        {"setBounciness", [&](Actor& a) { a.setBounciness(nan); }},
    };
    ActorPtr rigid = actor({.x = 300, .y = 200});
    // A body made from a shape has no mass record. This one, with mass 2 and rotational inertia 1,
    // gives setMass and setAngularMass something to change.
    rigid->md = b2MassData{2, b2Vec2(0, 0), 1};
    ActorSpec spec;
    spec.physicsMode = PhysicsMode::SIMPLE_PHYSICS;
    ActorPtr simple = Actor::make(engine, spec);
    for (const ActorPtr& a : {rigid, simple}) {
        // The velocities are not zero, so a refused call that reset the motion instead of leaving
        // it alone would be noticed too.
        a->setXVelocity(1);
        a->setAngularVelocity(0.5);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(a == rigid ? "rigid " : "simple ") + c.name);
            const MotionState before(*a);
            c.act(*a);
            EXPECT_EQ(MotionState(*a), before);
        }
    }
    // Box2D collects forces and torques and turns them into velocity only in a step, so a bad push
    // or torque would not show in the comparisons above. The same goes for anything else that
    // takes effect later.
    steps(2);
    for (const ActorPtr& a : {rigid, simple})
        for (double v : MotionState(*a).values) EXPECT_TRUE(std::isfinite(v)) << "still numbers after the steps";

    // A camera position away from the origin is set first and then compared exactly, so a refused
    // move must not send it back to zero either.
    engine->moveCamera(120, 80);
    const double cameraX = Engine::cameraX, cameraY = Engine::cameraY;
    engine->moveCamera(nan, 0);
    engine->moveCamera(0, inf);
    EXPECT_EQ(Engine::cameraX, cameraX);
    EXPECT_EQ(Engine::cameraY, cameraY);
    physics->setGravity(nan, 1);
    EXPECT_EQ(physics->getGravity().x, 0) << "the scene's gravity stays";
}

TEST_F(ActorPhysicsTest, PlacingOneAxisKeepsTheOtherWhereTheBodyIsNow) {
    start(fallScene());
    ActorPtr a = actor({.x = 300, .y = 20});
    steps(30);
    // The world moves the body before the actor's step copies its position,
    // as it does for the collision and region listeners of that step.
    const double copiedY = a->realY;
    // Stepping only the physics moves the body on while realY keeps its old value, which makes the
    // two disagree.
    for (int i = 0; i < 5; ++i) physics->step();
    const b2Vec2 fallen = a->body->GetPosition();
    // The rest of the test means something only if the gap is clear: setX would otherwise pass
    // even if it took its height from the outdated realY.
    ASSERT_GT(Engine::toPixelUnits(fallen.y), copiedY + 0.5);

    a->setX(50);
    EXPECT_FLOAT_EQ(a->body->GetPosition().y, fallen.y) << "not thrown back to the last step's height";
    EXPECT_NEAR(a->getX(false), 50, 1e-4);
    for (int i = 0; i < 5; ++i) physics->step();
    const b2Vec2 later = a->body->GetPosition();
    // The same check for the other axis: x must come from the body, which was placed at 50 a
    // moment ago.
    a->setY(40);
    EXPECT_FLOAT_EQ(a->body->GetPosition().x, later.x);
    EXPECT_NEAR(a->getY(false), 40, 1e-4);

    // A snap draws a body where the last step left it; the new place is the
    // actor's from its next step on.
    steps(1);
    const double steppedX = a->realX, steppedY = a->realY;
    a->snapOnSet = true;
    a->setXY(200, 10);
    EXPECT_EQ(a->drawX, steppedX);
    EXPECT_EQ(a->drawY, steppedY);
    EXPECT_NEAR(a->getX(false), 200, 1e-4);
}

TEST_F(ActorPhysicsTest, GroupAndSceneQueriesFollowTheBody) {
    start();
    ActorPtr a = actor({.x = 300, .y = 200});
    ASSERT_EQ(a->getGroupID(), mp::ACTOR_ID);
    // The group is changed on the body's extension alone. getGroupID() and getGroup() must read it
    // there, while the actor's own field keeps its first value.
    PhysicsWorld::ext(a->body)->groupID = 4;
    EXPECT_EQ(a->getGroupID(), 4) << "the body's group, changed since";
    EXPECT_EQ(a->groupID, mp::ACTOR_ID) << "the group given at creation";
    ASSERT_TRUE(a->getGroup());
    EXPECT_EQ(a->getGroup()->name, "Cards");
    PhysicsWorld::ext(a->body)->groupID = 77;
    EXPECT_FALSE(a->getGroup()) << "no such group in the scene";

    EXPECT_TRUE(a->isInScene());
    world().setEnabled(a->body, false);
    EXPECT_FALSE(a->isOnScreen());
    EXPECT_FALSE(a->isInScene()) << "a body outside the active area counts as outside the scene too";
}

TEST_F(ActorPhysicsTest, AFollowerWithAnOffsetKeepsItsDistance) {
    start();
    ActorPtr leader = actor({.x = 300, .y = 200});
    // Once placed, the follower's centre is 40 pixels from the leader's. With half widths of 10
    // each, 20 pixels stay free between them, so no contact can alter the leader's path.
    ActorPtr follower = actor({.x = 100, .y = 100});
    leader->setXVelocity(3);
    for (int i = 0; i < 20; ++i) {
        // The follower is placed anew before every step and checked at once. The offset of 40
        // pixels is 4 units from the leader's centre of mass.
        follower->followWithOffset(leader.get(), 40, 0);
        const b2Vec2 l = leader->body->GetWorldCenter(), f = follower->body->GetPosition();
        EXPECT_NEAR(f.x - l.x, 4, 1e-4);
        EXPECT_NEAR(f.y - l.y, 0, 1e-4);
        steps(1);
    }
    EXPECT_NEAR(leader->getX(false), 306, 1e-3) << "the leader is not disturbed";
    // A null leader must be accepted.
    follower->follow(nullptr);
}

TEST_F(ActorPhysicsTest, MaterialAndMassActOnTheBodyOnly) {
    start();
    ActorPtr a = actor({.x = 300, .y = 200});
    // The second fixture is there so that the loop shows setFriction reaching every fixture, not
    // just the first.
    a->addCircularShape(0, 0, 10);
    a->setFriction(0.2);
    for (b2Fixture* f = a->body->GetFixtureList(); f; f = f->GetNext()) EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
    // 0.2 as a float differs from 0.2 as a double by more than this comparison allows, so the
    // getter must return the value as it was set and not one read back from the fixture.
    EXPECT_DOUBLE_EQ(a->getFriction(), 0.2);
    a->setBounciness(0.5);
    EXPECT_DOUBLE_EQ(a->getBounciness(), 0.5);
    a->setLinearDamping(2);
    EXPECT_DOUBLE_EQ(a->getLinearDamping(), 2);
    a->setIgnoreGravity(true);
    EXPECT_TRUE(a->ignoresGravity());
    EXPECT_EQ(a->getMass(), 0) << "a body made from a shape has no mass record";

    ActorSpec spec;
    spec.physicsMode = PhysicsMode::SIMPLE_PHYSICS;
    ActorPtr simple = Actor::make(engine, spec);
    simple->setFriction(0.5);
    EXPECT_EQ(simple->getFriction(), 0);
    EXPECT_EQ(simple->getBody(), nullptr);
}

TEST_F(ActorPhysicsTest, AMassRecordFromTheTypesBodyDefinitionIsAppliedWhole) {
    start();
    mp::B2BodyDef def;
    def.type = b2_dynamicBody;
    def.mass = 3;
    def.aMass = 2;
    ActorSpec spec;
    spec.bodyDef = def;
    // The spec names no shape, so the mass of 3 has to come from the body definition's record and
    // not from a fixture's density.
    ActorPtr a = Actor::make(engine, spec);
    ASSERT_TRUE(a->body);
    EXPECT_FLOAT_EQ(a->body->GetMass(), 3);
    a->setMass(5);
    EXPECT_EQ(a->getMass(), 5);
    EXPECT_FLOAT_EQ(a->body->GetMass(), 5);
    // The record and the body part here: the record keeps the 0 that was asked for, while Box2D
    // replaces a mass that is not positive with 1.
    a->setMass(0);
    EXPECT_EQ(a->getMass(), 0);
    EXPECT_FLOAT_EQ(a->body->GetMass(), 1) << "Box2D's rule for a mass that is not positive";
}

TEST_F(ActorPhysicsTest, ExtraShapesBecomeFixturesOfTheBody) {
    start();
    ActorPtr a = actor({.x = 300, .y = 200});
    // Shape coordinates count from the upper left corner of the cached 40 by 20 size, while the
    // body's origin is its centre. Corner (0, 0) therefore becomes (0 - 20, 0 - 10) pixels, or
    // (-2, -1) units.
    a->cacheWidth = 40;
    a->cacheHeight = 20;
    a->bodyDef->mass = 10;
    a->addRectangularShape(0, 0, 40, 20);
    const auto* box = static_cast<const b2PolygonShape*>(a->getLastCreatedFixture()->GetShape());
    // A fatal check, since the loop below reads four vertices.
    ASSERT_EQ(box->m_count, 4);
    const b2Vec2 expected[] = {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(box->m_vertices[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(box->m_vertices[i].y, expected[i].y);
    }
    EXPECT_FLOAT_EQ(a->getLastCreatedFixture()->GetDensity(), 1);
    a->addCircularShape(0, 0, 10);
    const b2Fixture* circle = a->getLastCreatedFixture();
    ASSERT_EQ(circle->GetType(), b2Shape::e_circle);
    EXPECT_FLOAT_EQ(circle->GetShape()->m_radius, 1);
    EXPECT_EQ(PhysicsWorld::ownerOf(circle), a.get());

    ActorSpec spec;
    spec.physicsMode = PhysicsMode::SIMPLE_PHYSICS;
    ActorPtr simple = Actor::make(engine, spec);
    std::vector<b2Vec2> vertices;
    simple->addVertex(vertices, 0, 0);
    simple->addVertex(vertices, 10, 0);
    simple->addVertex(vertices, 0, 10);
    EXPECT_EQ(vertices.size(), 3u) << "vertices are made in any mode";
    // The simple mode has no body to attach a fixture to, so the call must do nothing and the last
    // created fixture stays null.
    simple->addPolygonalShape(vertices);
    EXPECT_EQ(simple->getLastCreatedFixture(), nullptr);
}

TEST_F(ActorPhysicsTest, ContinuousCollisionEndsWithTheLastBullet) {
    start();
    ActorPtr a = actor({.x = 100, .y = 100}), b = actor({.x = 200, .y = 100});
    // Continuous collision is one switch for the whole world, while the bullet flag belongs to
    // each body. The switch may go off only when no bullet remains.
    physics->makeActorNotPassThroughTerrain(nullptr);
    EXPECT_TRUE(world().world().GetContinuousPhysics()) << "switched on even without an actor";
    physics->makeActorNotPassThroughTerrain(a.get());
    physics->makeActorNotPassThroughTerrain(b.get());
    EXPECT_TRUE(a->body->IsBullet());
    physics->makeActorPassThroughTerrain(a.get());
    EXPECT_FALSE(a->body->IsBullet());
    EXPECT_TRUE(world().world().GetContinuousPhysics()) << "b is still a bullet";
    physics->makeActorPassThroughTerrain(b.get());
    EXPECT_FALSE(world().world().GetContinuousPhysics());
}

TEST_F(ActorPhysicsTest, TheActorsInARegionAreLookedUpByTheirIds) {
    start();
    Region& goal = *physics->regions.at(2);
    ActorPtr a = actor({.x = 40, .y = 36, .w = 10, .h = 10});
    // The region learns of the actor from a step of the world, so the lookup has to come after
    // one.
    steps(1);
    ASSERT_TRUE(goal.containsActor(a.get()));
    EXPECT_EQ(physics->getActorsInRegion(goal), (std::vector<ActorPtr>{a}));
    // The body stays in the region and only the table entry goes. The result then holds a null in
    // the actor's place instead of becoming shorter, so callers must expect null entries.
    engine->actors->allActors.remove(a->ID);
    EXPECT_EQ(physics->getActorsInRegion(goal), (std::vector<ActorPtr>{nullptr})) << "an id the scene no longer has";
    EXPECT_EQ(physics->getAllRegions().size(), 2u);
}

TEST(ActorShapes, BoxesAndScaledShapes) {
    // Half of 40 by 20 pixels is 20 by 10, or 2 by 1 units. Vertex 2 of a Box2D box is the corner
    // where both coordinates are positive.
    auto box = Actor::createBox(40, 20);
    EXPECT_FLOAT_EQ(box->m_vertices[2].x, 2);
    EXPECT_FLOAT_EQ(box->m_vertices[2].y, 1);

    struct Case {
        b2Vec2 centre;
        b2Vec2 low, high;
    };
    // Scaling moves each vertex to centre + 2 * (vertex - centre). About (1, 1), the coordinate -1
    // becomes 1 + 2 * (-2) = -3, and the corner at (1, 1) stays where it is.
    for (const Case& c : {Case{{0, 0}, {-2, -2}, {2, 2}}, Case{{1, 1}, {-3, -3}, {1, 1}}}) {
        b2PolygonShape square;
        square.SetAsBox(1, 1);
        Actor::scaleShape(square, c.centre, 2);
        // The extremes are gathered over all vertices, so the test does not depend on their order
        // after scaling.
        b2Vec2 low = square.m_vertices[0], high = low;
        for (int i = 1; i < square.m_count; ++i) {
            low = b2Min(low, square.m_vertices[i]);
            high = b2Max(high, square.m_vertices[i]);
        }
        EXPECT_FLOAT_EQ(low.x, c.low.x);
        EXPECT_FLOAT_EQ(low.y, c.low.y);
        EXPECT_FLOAT_EQ(high.x, c.high.x);
        EXPECT_FLOAT_EQ(high.y, c.high.y);
    }
    b2CircleShape circle;
    circle.m_radius = 1.5f;
    circle.m_p.Set(4, 5);
    // Only the radius grows, from 1.5 to 3. The circle's own centre stays at x 4, although scaling
    // it about (0, 0) like a vertex would give 8.
    Actor::scaleShape(circle, b2Vec2(0, 0), 2);
    EXPECT_FLOAT_EQ(circle.m_radius, 3);
    EXPECT_FLOAT_EQ(circle.m_p.x, 4);
}

}  // namespace
