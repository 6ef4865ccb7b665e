// The engine's additions to the physics world: stepping with the active area
// and paused bodies, gravity and damping as the engine defines them, material
// changes, the locked world and errors thrown inside contact callbacks.
#include "trelvox/models/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "support/PhysicsOwners.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/models/actor/Collision.h"
#include "trelvox/models/actor/Group.h"
#include "trelvox/models/physics/ContactListener.h"

namespace {

using namespace trelvox::models::physics;
using trelvox::base::ScriptText;
using trelvox::testing::addBox;
using trelvox::testing::BoxSpec;
using trelvox::testing::owner;
using trelvox::testing::testCollisionMap;
using trelvox::testing::TestOwner;
using Kind = BodyOwner::Kind;

// One hundred steps make one second. With a gravity of 10 a free body gains 0.1 of speed in each
// step, and many distances and speeds expected below are worked out from that.
constexpr float kStep = 0.01f;

// An exception thrown by a step leaves the loop at once, so the remaining steps are not run.
void run(PhysicsWorld& w, int steps) {
    for (int i = 0; i < steps; ++i) w.step(kStep, 3, 3);
}

// A floor of the terrain group whose top lies at y = 47.
struct Floor {
    // The owner has to live as long as the floor is needed, because a body goes away with its
    // owner. A Floor is declared after its world, so it is destroyed first, while the world still
    // exists.
    std::shared_ptr<TestOwner> o = owner(1000, TERRAIN_ID);
    b2Body* body;
    Floor(PhysicsWorld& w, float friction = 0.3f) {
        // Gravity points towards larger y, so the top is the smaller edge: 48 - 1 = 47. The floor
        // spans x from 0 to 64.
        body = addBox(
            w, *o, {.type = b2_staticBody, .x = 32, .y = 48, .halfWidth = 32, .halfHeight = 1, .friction = friction});
    }
};

// The same fall is simulated in two fresh worlds and the paths are compared step by step. The
// contact count runs on from one world to the next, so the second run also shows that the motion
// does not depend on contact numbers.
TEST(PhysicsWorld, ABoxFallingOntoAFloorComesToRestOnItTheSameWayEveryRun) {
    auto fall = [] {
        PhysicsWorld w(b2Vec2(0, 10), &testCollisionMap());
        Floor floor(w);
        auto a = owner(1, ACTOR_ID);
        b2Body* box = addBox(w, *a, {.x = 10, .y = 20});
        std::vector<b2Vec2> path;
        // Falling 26 units, from 20 to 46, takes about 2.3 seconds or 230 steps, which leaves some
        // 170 steps for the box to settle.
        for (int i = 0; i < 400; ++i) {
            w.step(kStep, 3, 3);
            path.push_back(box->GetPosition());
        }
        return path;
    };
    std::vector<b2Vec2> first = fall(), second = fall();
    ASSERT_EQ(first.size(), second.size());
    // The comparison is exact on purpose: a tolerance would hide small differences that grow over
    // a longer run. The first differing step ends the test and is named.
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i].x, second[i].x) << "step " << i;
        ASSERT_EQ(first[i].y, second[i].y) << "step " << i;
    }
    // The box's half height above the floor's top, less Box2D's slop.
    EXPECT_NEAR(first.back().y, 46.0f, 0.03f);
    EXPECT_NEAR(first.back().x, 10.0f, 1e-4f);
    // The last two steps are compared with each other because a box still sinking or bouncing
    // could pass the height check by chance.
    EXPECT_NEAR(first[first.size() - 2].y, first.back().y, 1e-5f) << "at rest";
}

// ---- the group rule, on fixtures of a real world ----

struct GroupCase {
    // The body groups are given to the owners and the fixture groups to the fixtures. A fixture
    // group of INHERIT_ID stands for the group of its body.
    int32_t fixtureA, bodyA, fixtureB, bodyB;
    bool collide;
    const char* why;
};

class GroupRule : public ::testing::TestWithParam<GroupCase> {};

// Each case is checked twice: by asking the filter directly, and by letting a world step over two
// overlapping boxes and counting the contacts reported to the first owner. The second check fails
// if the world does not consult the filter.
TEST_P(GroupRule, DecidesWhetherTwoFixturesMakeAContact) {
    const GroupCase& c = GetParam();
    SCOPED_TRACE(c.why);
    PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
    auto a = owner(1, c.bodyA), b = owner(2, c.bodyB);
    b2Body* ba = addBox(w, *a, {.x = 0, .fixtureGroup = c.fixtureA});
    b2Body* bb = addBox(w, *b, {.x = 1, .fixtureGroup = c.fixtureB});
    EXPECT_EQ(w.contactFilter().shouldCollide(ba->GetFixtureList(), bb->GetFixtureList()), c.collide);
    // The world asks the same rule: overlapping boxes touch only when it lets them.
    run(w, 1);
    EXPECT_EQ(a->contactTables()->contactCount > 0, c.collide);
}

// The order within a pair matters, since the first group picks the row and the second the column:
// 3 with 9 and 9 with 3 leave the table on different sides, and both must answer false. The case
// of -1 against a region shows that -1 wins over the wider reach of regions.
INSTANTIATE_TEST_SUITE_P(
    Table, GroupRule,
    ::testing::Values(GroupCase{3, 3, 1, 1, true, "groups 3 and 1 collide by the table"},
                      GroupCase{3, 3, 4, 4, false, "groups 3 and 4 do not"},
                      GroupCase{INHERIT_ID, 3, INHERIT_ID, 0, true, "fixtures take their bodies' groups"},
                      GroupCase{INHERIT_ID, 4, 3, 3, false, "an inherited 4 is a 4"},
                      GroupCase{INHERIT_ID, INHERIT_ID, 3, 3, false, "a body's group is not inherited again"},
                      GroupCase{REGION_ID, 2, 1, 1, false, "a region never meets terrain"},
                      GroupCase{REGION_ID, 2, 4, 4, true, "a region meets groups the table keeps apart"},
                      GroupCase{REGION_ID, 2, 2, 2, true, "a region meets doodads"},
                      GroupCase{REGION_ID, 2, REGION_ID, 2, true, "two regions meet"},
                      GroupCase{-1, 3, REGION_ID, 2, false, "group -1 meets nothing, regions included"},
                      GroupCase{3, 3, 9, 9, false, "a column past the table's rows"},
                      GroupCase{9, 9, 3, 3, false, "a row the table does not have"}));

// The boxes overlap, so only the group rule can keep the count at zero. Making one of them a
// sensor must not get round it.
TEST(PhysicsWorld, SensorFixturesFollowTheGroupRuleToo) {
    PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
    auto a = owner(1, 3), b = owner(2, 4);
    addBox(w, *a, {.x = 0, .sensor = true});
    addBox(w, *b, {.x = 1});
    run(w, 2);
    EXPECT_EQ(a->contactTables()->contactCount, 0) << "3 and 4 do not meet, sensor or not";
}

// ---- paused bodies ----

TEST(PhysicsWorld, APausedBodyStaysWhereItIsAndKeepsItsVelocity) {
    // Two paused bodies are watched, one in the air and one touching static ground, because a
    // contact is what could draw a paused body into the simulation.
    PhysicsWorld w(b2Vec2(0, 10), &testCollisionMap());
    Floor floor(w);
    auto alone = owner(1, ACTOR_ID), resting = owner(2, ACTOR_ID);
    b2Body* air = addBox(w, *alone, {.x = 10, .y = 10});
    air->SetLinearVelocity(b2Vec2(3, -1));
    // With a half height of 1 the box's lower edge lies at 47, exactly on the floor's top, so it
    // touches from the start.
    b2Body* onFloor = addBox(w, *resting, {.x = 30, .y = 46});
    PhysicsWorld::setPaused(air, true);
    PhysicsWorld::setPaused(onFloor, true);
    const b2Vec2 airAt = air->GetPosition(), floorAt = onFloor->GetPosition();
    run(w, 50);
    EXPECT_EQ(air->GetPosition().x, airAt.x);
    EXPECT_EQ(air->GetPosition().y, airAt.y);
    EXPECT_EQ(onFloor->GetPosition().y, floorAt.y) << "touching only static terrain it is not moved";
    // Pausing is not the same as sleeping: the body stays awake and keeps its velocity. Had
    // gravity been added up during the 50 steps, the y velocity would be -1 + 50 * 0.1 = 4.
    EXPECT_TRUE(air->IsAwake());
    EXPECT_EQ(air->GetLinearVelocity().x, 3.0f);
    EXPECT_EQ(air->GetLinearVelocity().y, -1.0f);
    // Unpaused, it goes on from there.
    PhysicsWorld::setPaused(air, false);
    run(w, 1);
    EXPECT_GT(air->GetPosition().x, airAt.x);
}

// The mover and the paused body are 2 units apart edge to edge, so at speed 10 they meet after
// about 20 of the 100 steps. The rest of the run gives the pushed body time to get past x = 5.
TEST(PhysicsWorld, APausedBodyPushedByAMovingOneMovesWithIt) {
    PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
    auto mover = owner(1, ACTOR_ID), paused = owner(2, ACTOR_ID), bystander = owner(3, ACTOR_ID);
    b2Body* m = addBox(w, *mover, {.x = 0, .y = 0});
    b2Body* p = addBox(w, *paused, {.x = 4, .y = 0});
    b2Body* still = addBox(w, *bystander, {.x = 4, .y = 20});
    m->SetLinearVelocity(b2Vec2(10, 0));
    PhysicsWorld::setPaused(p, true);
    PhysicsWorld::setPaused(still, true);
    // Even a velocity given after pausing must not move the bystander; unpaused, it would travel
    // from y = 20 to 25 in this run.
    still->SetLinearVelocity(b2Vec2(0, 5));
    run(w, 100);
    EXPECT_GT(p->GetPosition().x, 5.0f) << "reached through the contact, it is simulated";
    EXPECT_EQ(still->GetPosition().y, 20.0f) << "nothing reaches it";
}

// A body passing through a paused one (their groups answer "sensor") touches
// it, which wakes it, but does not move it: it stays still.
TEST(PhysicsWorld, APausedBodyThatSomethingPassesThroughStaysStill) {
    PhysicsWorld w(b2Vec2(0, 10), &testCollisionMap());
    auto group = std::make_shared<trelvox::models::actor::Group>(3, "Actors");
    // The response is kept in static state shared by all worlds, so it is reset after the run;
    // otherwise later tests would see these groups pass through each other.
    trelvox::models::actor::Collision::addResponse(trelvox::base::Value(group), trelvox::base::Value(group), "sensor");
    auto paused = owner(1, ACTOR_ID), mover = owner(2, ACTOR_ID);
    b2Body* p = addBox(w, *paused, {.x = 0, .y = 0});
    b2Body* m = addBox(w, *mover, {.x = -5, .y = 0});
    PhysicsWorld::setPaused(p, true);
    // Gravity is on so that the paused body would visibly fall if it were simulated. The mover is
    // exempt, which keeps it at y = 0, where it meets the paused body squarely.
    PhysicsWorld::setIgnoreGravity(m, true);
    m->SetLinearVelocity(b2Vec2(10, 0));
    run(w, 100);
    trelvox::models::actor::Collision::resetStatics();
    // One second at speed 10 takes the mover from -5 to about 5. A collision would have slowed it
    // and shifted the paused body.
    EXPECT_GT(m->GetPosition().x, 4.0f) << "it passed through";
    EXPECT_EQ(p->GetPosition().y, 0.0f);
    EXPECT_EQ(p->GetPosition().x, 0.0f);
}

// ---- the active area ----

struct AreaCase {
    // One case of the area check. The origin is an offset from the body's position to the corner
    // of its box, and the size is measured from that corner.
    const char* what;
    float x, y;           // body position
    b2Vec2 origin, size;  // its box
    bool startEnabled, alwaysActive;
    b2BodyType type;
    bool enabledAfter;
};

class ActiveArea : public ::testing::TestWithParam<AreaCase> {};

// A single step must bring the body's enabled state into line with an area of 0 to 64 by 0 to 48.
// The starting state is set last, after the box and the always active flag the step goes by.
TEST_P(ActiveArea, EnablesWhatComesInAndDisablesWhatMovesOutside) {
    const AreaCase& c = GetParam();
    SCOPED_TRACE(c.what);
    PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
    b2AABB bounds;
    bounds.lowerBound.Set(0, 0);
    bounds.upperBound.Set(64, 48);
    w.setScreenBounds(bounds);
    auto o = owner(1, ACTOR_ID);
    b2Body* b = addBox(w, *o, {.type = c.type, .x = c.x, .y = c.y, .halfWidth = 0.5f, .halfHeight = 0.5f});
    PhysicsWorld::setOriginAndSize(b, c.origin, c.size);
    PhysicsWorld::setAlwaysActive(b, c.alwaysActive);
    w.setEnabled(b, c.startEnabled);
    run(w, 1);
    EXPECT_EQ(b->IsEnabled(), c.enabledAfter);
    if (c.startEnabled && !c.enabledAfter) {
        EXPECT_FALSE(b->IsAwake()) << "put out asleep";
    }
}

// Bounds are inclusive: a box from -4 to 0 still counts as inside, and so does one starting at 64.
// An origin of 9 at position -10 gives a box from -1 to 3, which reaches in, while without the
// origin it spans -10 to -6 and is out. Always active bodies are left alone in both directions,
// and static ones can only be brought in.
INSTANTIATE_TEST_SUITE_P(
    Table, ActiveArea,
    ::testing::Values(
        AreaCase{
            "a box ending on the lower bound comes in", -4, 10, {0, 0}, {4, 1}, false, false, b2_dynamicBody, true},
        AreaCase{
            "a box starting on the upper bound comes in", 64, 10, {0, 0}, {4, 1}, false, false, b2_dynamicBody, true},
        AreaCase{"a box wholly left of the area goes out", -10, 10, {0, 0}, {4, 1}, true, false, b2_dynamicBody, false},
        AreaCase{"its origin moves the box", -10, 10, {9, 0}, {4, 1}, true, false, b2_dynamicBody, true},
        AreaCase{
            "without a box, the point at its position", 64.01f, 10, {0, 0}, {0, 0}, true, false, b2_dynamicBody, false},
        AreaCase{"always active stays in far outside", -500, 10, {0, 0}, {1, 1}, true, true, b2_dynamicBody, true},
        AreaCase{"always active is not brought in either", 10, 10, {0, 0}, {1, 1}, false, true, b2_dynamicBody, false},
        AreaCase{"a static body is brought in", 10, 10, {0, 0}, {1, 1}, false, false, b2_staticBody, true},
        AreaCase{"a static body is never put out", -500, 10, {0, 0}, {1, 1}, true, false, b2_staticBody, true}));

TEST(PhysicsWorld, ABodyPutOutOfTheAreaEndsItsContacts) {
    PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
    auto a = owner(1, ACTOR_ID), b = owner(2, ACTOR_ID);
    b2Body* ba = addBox(w, *a, {.x = -10, .y = 10});
    addBox(w, *b, {.x = -10.5f, .y = 10});
    // No bounds are set yet, and the bodies at negative x still take part and make their contact.
    // The area starts to matter once bounds are given.
    run(w, 1);
    ASSERT_EQ(a->contactTables()->contactCount, 1);
    b2AABB bounds;
    bounds.lowerBound.Set(0, 0);
    bounds.upperBound.Set(64, 48);
    w.setScreenBounds(bounds);
    run(w, 1);
    EXPECT_FALSE(ba->IsEnabled());
    // Both owners must hear of the end, or the one left behind would keep counting a contact that
    // no longer exists.
    EXPECT_EQ(a->contactTables()->contactCount, 0);
    EXPECT_EQ(b->contactTables()->contactCount, 0);
}

// A body outside the area that touches one moving inside it stays in when the
// moving one comes first in the body list (made later), and goes out when it
// comes first itself: the seeds are taken in list order.
TEST(PhysicsWorld, ABodyReachedFromOneInsideTheAreaIsNotPutOut) {
    // Box2D puts a new body at the head of its list, so swapping the order of creation swaps which
    // body the step looks at first.
    for (bool insideMadeLast : {true, false}) {
        SCOPED_TRACE(insideMadeLast ? "inside made last" : "inside made first");
        PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
        b2AABB bounds;
        bounds.lowerBound.Set(0, 0);
        bounds.upperBound.Set(64, 48);
        w.setScreenBounds(bounds);
        auto in = owner(1, ACTOR_ID), out = owner(2, ACTOR_ID);
        b2Body* bin = nullptr;
        b2Body* bout = nullptr;
        auto makeIn = [&] { bin = addBox(w, *in, {.x = 0.5f, .y = 10, .halfWidth = 0.5f, .halfHeight = 0.5f}); };
        // The outside box spans -0.99 to 0.01 and the inside one 0 to 1, so the two overlap by
        // 0.01.
        auto makeOut = [&] { bout = addBox(w, *out, {.x = -0.49f, .y = 10, .halfWidth = 0.5f, .halfHeight = 0.5f}); };
        if (insideMadeLast) {
            makeOut();
            makeIn();
        } else {
            makeIn();
            makeOut();
        }
        PhysicsWorld::setOriginAndSize(bin, b2Vec2(-0.5f, -0.5f), b2Vec2(1, 1));
        // This area box spans only -0.99 to -0.79. It lies wholly outside although the fixture
        // reaches just past 0, so only the contact can keep the body in.
        PhysicsWorld::setOriginAndSize(bout, b2Vec2(-0.5f, -0.5f), b2Vec2(0.2f, 1));
        // Made touching: the first step only finds the contact.
        b2AABB everything;
        everything.lowerBound.Set(-100, -100);
        everything.upperBound.Set(100, 100);
        // With the narrow bounds in force from the start, the outside body could be disabled
        // before any contact existed. The wide bounds keep both enabled for the step that finds
        // it.
        w.setScreenBounds(everything);
        run(w, 1);
        w.setScreenBounds(bounds);
        run(w, 1);
        EXPECT_TRUE(bin->IsEnabled());
        EXPECT_EQ(bout->IsEnabled(), insideMadeLast);
    }
}

// ---- gravity, damping, materials ----

TEST(PhysicsWorld, ABodyThatIgnoresGravityKeepsItsVelocity) {
    PhysicsWorld w(b2Vec2(0, 10), &testCollisionMap());
    auto a = owner(1, ACTOR_ID), b = owner(2, ACTOR_ID);
    b2Body* floating = addBox(w, *a, {.x = 0, .y = 0});
    b2Body* falling = addBox(w, *b, {.x = 10, .y = 0});
    PhysicsWorld::setIgnoreGravity(floating, true);
    EXPECT_TRUE(PhysicsWorld::isIgnoringGravity(floating));
    floating->SetLinearVelocity(b2Vec2(1, 0));
    // The falling body is the control: it reaches a speed of about 10 in the same time, which
    // proves that gravity was acting.
    run(w, 100);
    EXPECT_FLOAT_EQ(floating->GetLinearVelocity().x, 1);
    EXPECT_EQ(floating->GetLinearVelocity().y, 0);
    EXPECT_EQ(floating->GetPosition().y, 0);
    EXPECT_GT(falling->GetLinearVelocity().y, 9.0f);
}

TEST(PhysicsWorld, DampingSlowsABodyByOneMinusStepTimesDamping) {
    struct C {
        double damping, keep;
    };
    // The factor kept is 1 - 0.01 * damping, held between 0 and 1. Damping 20 keeps 0.8 of the
    // speed; 150 would give -0.5 and reverse the body, so it stops instead; -5 would give 1.05 and
    // speed it up, so nothing changes.
    for (C c : {C{0, 1}, C{20, 0.8}, C{50, 0.5}, C{100, 0}, C{150, 0}, C{-5, 1}}) {
        SCOPED_TRACE(c.damping);
        PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
        auto a = owner(1, ACTOR_ID);
        b2Body* b = addBox(w, *a, {});
        PhysicsWorld::setLinearDamping(b, c.damping);
        PhysicsWorld::setAngularDamping(b, c.damping);
        // The getter returns the value as it was set, so 150 and -5 come back unclamped; the
        // limits apply only when the step uses it.
        EXPECT_EQ(PhysicsWorld::getLinearDamping(b), c.damping);
        b->SetLinearVelocity(b2Vec2(10, 0));
        b->SetAngularVelocity(2);
        run(w, 1);
        EXPECT_NEAR(b->GetLinearVelocity().x, 10 * c.keep, 1e-4);
        EXPECT_NEAR(b->GetAngularVelocity(), 2 * c.keep, 1e-5);
    }
}

// Box2D stores the mixed friction in a contact when the contact is made, so changing the fixtures
// alone would leave a resting box with the old value.
TEST(PhysicsWorld, AFrictionChangeReachesTheContactsTheBodyHasNow) {
    PhysicsWorld w(b2Vec2(0, 10), &testCollisionMap());
    Floor floor(w, 1.0f);
    auto a = owner(1, ACTOR_ID);
    b2Body* box = addBox(w, *a, {.x = 10, .y = 46, .friction = 1.0f});
    run(w, 20);  // settled, the contact made
    ASSERT_NE(box->GetContactList(), nullptr);
    PhysicsWorld::setFriction(box, 0);
    PhysicsWorld::setFriction(floor.body, 0);
    for (b2Fixture* f = box->GetFixtureList(); f; f = f->GetNext()) EXPECT_EQ(f->GetFriction(), 0);
    // At the old friction of 1 the box would slow by about 10 units per second squared and lose
    // its speed of 5 within the 50 steps, so a contact that kept the old value shows up clearly.
    box->SetLinearVelocity(b2Vec2(5, 0));
    run(w, 50);
    EXPECT_NEAR(box->GetLinearVelocity().x, 5, 1e-3)
        << "it slides on without friction" << box->GetContactList()->contact->GetFriction();
}

// Restitution is likewise mixed when a contact is made. The change is therefore applied in the
// short time when the contact exists but the ball has not yet landed.
TEST(PhysicsWorld, ABouncinessChangeReachesTheContactsTheBodyHasNow) {
    PhysicsWorld w(b2Vec2(0, 10), &testCollisionMap());
    Floor floor(w);
    auto a = owner(1, ACTOR_ID);
    b2Body* ball = addBox(w, *a, {.x = 10, .y = 40});
    // Falling until its box overlaps the floor's: the contact exists, not touching yet.
    while (!ball->GetContactList()) w.step(kStep, 3, 3);
    ASSERT_FALSE(ball->GetContactList()->contact->IsTouching());
    PhysicsWorld::setBounciness(ball, 1);
    PhysicsWorld::setBounciness(floor.body, 1);
    bool wentUp = false;
    for (int i = 0; i < 50 && !wentUp; ++i) {
        w.step(kStep, 3, 3);
        // Upwards is negative y. The ball lands at roughly 11 units per second, so a real bounce
        // passes -1 by far, while a ball that merely settles stays near 0.
        wentUp = ball->GetLinearVelocity().y < -1;
    }
    EXPECT_TRUE(wentUp) << "it bounces";
}

// ---- the locked world and errors in callbacks ----

struct ThrowCase {
    const char* what;
    std::function<void()> thrower;
};

// The callbacks run in the middle of a step, where an exception passing straight through would
// leave the world locked and the bodies unmoved. The step has to hold the error, finish its work
// and only then throw it.
TEST(PhysicsWorld, AnErrorInsideAContactCallbackComesOutAfterTheStepWithTheWorldUnlocked) {
    for (const ThrowCase& c : {ThrowCase{"a text", [] { throw ScriptText("listener failed"); }},
                               ThrowCase{"an error", [] { throw std::runtime_error("listener failed"); }}}) {
        for (bool onEnter : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (onEnter ? " on enter" : " on exit"));
            PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
            auto region = owner(1, REGION_ID, Kind::Region), actor = owner(2, ACTOR_ID), other = owner(3, ACTOR_ID);
            addBox(w, *region, {.x = 0, .sensor = true});
            b2Body* a = addBox(w, *actor, {.x = onEnter ? 0.5f : 0});
            b2Body* falling = addBox(w, *other, {.x = 30});
            // This body is far from the others and touches nothing. Its move of about 0.01 in the
            // failing step is the evidence that the step went on to move bodies after the callback
            // threw.
            falling->SetLinearVelocity(b2Vec2(0, 1));
            if (onEnter)
                region->onAdd = [&](BodyOwner&) { c.thrower(); };
            else {
                // The entry has to happen before the throwing callback is installed. The move then
                // separates the pair, and the exit is reported by the next step, the one expected
                // to throw.
                run(w, 1);
                region->onRemove = [&](BodyOwner&) { c.thrower(); };
                w.setPosition(a, b2Vec2(10, 0));
            }
            const float before = falling->GetPosition().y;
            // Both kinds of error are accepted through the common base std::exception, so a text
            // has to arrive as a type derived from it.
            EXPECT_THROW(w.step(kStep, 3, 3), std::exception);
            EXPECT_FALSE(w.isLocked());
            EXPECT_GT(falling->GetPosition().y, before) << "the step ran to its end";
            region->onAdd = region->onRemove = nullptr;
            // With the callbacks cleared, a throw here could only be the earlier error delivered a
            // second time.
            EXPECT_NO_THROW(run(w, 2)) << "nothing is held over";
        }
    }
}

TEST(PhysicsWorld, ChangesInsideAStepAreRefusedDeferredOrIgnored) {
    PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
    auto region = owner(1, REGION_ID, Kind::Region), actor = owner(2, ACTOR_ID);
    addBox(w, *region, {.x = 0, .sensor = true});
    b2Body* a = addBox(w, *actor, {.x = 0.5f});

    // Creating: refused with a text, which comes out after the step.
    region->onAdd = [&](BodyOwner&) { w.createBody(B2BodyDef(), nullptr); };
    try {
        w.step(kStep, 3, 3);
        ADD_FAILURE() << "no error";
    } catch (const ScriptText& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create a body while the physics world steps.");
    }
    // Counted after the refused creation and before the next box is added, so the count must
    // return to this number once that box is destroyed.
    const int bodies = w.world().GetBodyCount();

    // Moving: ignored. Destroying and disabling: done once the step ends.
    auto other = owner(3, ACTOR_ID);
    b2Body* o = addBox(w, *other, {.x = 0.4f});
    // The first actor is already inside the region, so the next step reports only the new box
    // entering. The check on the entered owner keeps the requests tied to that box.
    region->onAdd = [&](BodyOwner& entered) {
        w.setPosition(a, b2Vec2(50, 50));
        if (&entered == other.get()) {
            w.destroyBody(o);
            // A second request for the same body must not be queued as another destruction, which
            // would act on a body already freed.
            w.destroyBody(o);  // once only
            w.setEnabled(a, false);
            EXPECT_NE(other->body(), nullptr) << "not yet";
        }
    };
    EXPECT_NO_THROW(w.step(kStep, 3, 3));
    EXPECT_EQ(other->body(), nullptr);
    EXPECT_EQ(w.world().GetBodyCount(), bodies);
    EXPECT_FALSE(a->IsEnabled());
    // The body is still near its starting x of 0.5. A move that was put off instead of ignored
    // would have taken it to 50 after the step.
    EXPECT_LT(a->GetPosition().x, 1);
}

// ---- contact keys, the world manifold ----

TEST(PhysicsWorld, ContactsAreNumberedAsTheyBeginAndTheCountGoesOnAcrossWorlds) {
    int32_t firstOfNext = 0;
    {
        PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
        auto a = owner(1, ACTOR_ID), b = owner(2, ACTOR_ID), c = owner(3, ACTOR_ID);
        addBox(w, *a, {.x = 0});
        // The outer boxes are 3 apart and so do not touch each other. The middle box gets exactly
        // two contacts, and no third one uses up a number.
        addBox(w, *b, {.x = 1.5f});
        addBox(w, *c, {.x = -1.5f});
        const int32_t before = B2ContactListener::KEY_LOCK;
        run(w, 1);
        ASSERT_EQ(a->contactTables()->contacts.size(), 2u);
        std::vector<int32_t> keys;
        for (const auto& [key, contact] : a->contactTables()->contacts) {
            keys.push_back(key);
            EXPECT_EQ(w.contactKey(contact), key);
        }
        // The keys are compared in the order the table yields them, so this also relies on the
        // table being walked in ascending key order.
        EXPECT_EQ(keys, (std::vector<int32_t>{before, before + 1}));
        firstOfNext = B2ContactListener::KEY_LOCK;
    }
    PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
    auto a = owner(1, ACTOR_ID), b = owner(2, ACTOR_ID);
    addBox(w, *a, {.x = 0});
    addBox(w, *b, {.x = 1.5f});
    run(w, 1);
    EXPECT_EQ(a->contactTables()->contacts.begin()->first, firstOfNext);
}

TEST(PhysicsWorld, TheContactNumberWrapsAroundAfterTheLargest) {
    // The counter is static and outlives the test, so it is put back at the end for whichever test
    // runs next.
    const int32_t saved = B2ContactListener::KEY_LOCK;
    B2ContactListener::KEY_LOCK = std::numeric_limits<int32_t>::max();
    PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
    auto a = owner(1, ACTOR_ID), b = owner(2, ACTOR_ID), c = owner(3, ACTOR_ID);
    addBox(w, *a, {.x = 0});
    addBox(w, *b, {.x = 1.5f});
    addBox(w, *c, {.x = -1.5f});
    run(w, 1);
    std::vector<int32_t> keys;
    for (const auto& [key, contact] : a->contactTables()->contacts) keys.push_back(key);
    // The first contact takes the largest value and the second wraps to the smallest. In ascending
    // order the second comes first, so the order of keys no longer tells which contact began
    // earlier.
    EXPECT_EQ(keys, (std::vector<int32_t>{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}));
    EXPECT_EQ(a->contactTables()->contactCount, 2);
    B2ContactListener::KEY_LOCK = saved;
}

TEST(PhysicsWorld, AWorldManifoldWithoutPointsIsLeftAsItWasAndOneWithPointsStartsFromZero) {
    PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
    auto a = owner(1, ACTOR_ID), b = owner(2, ACTOR_ID), s = owner(3, REGION_ID, Kind::Region);
    b2Body* ba = addBox(w, *a, {.x = 0});
    // A circle against a box: a manifold of one point.
    B2BodyDef def;
    def.type = b2_dynamicBody;
    // The circle's left edge lies at 1.4 - 0.5 = 0.9 and the box's right edge at 1. Box2D puts the
    // contact point midway between the two surfaces, hence the 0.95 expected below.
    def.position.Set(1.4f, 0);
    b2Body* bb = w.createBody(def, b.get());
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1;
    w.createFixture(bb, fd, INHERIT_ID, b.get());
    addBox(w, *s, {.x = 0, .y = 0.5f, .sensor = true});
    run(w, 1);
    b2WorldManifold m;
    // The sevens are markers: where they survive, nothing was written, and where they turn to
    // zero, the slot was cleared.
    m.normal.Set(7, 7);
    m.points[0].Set(7, 7);
    m.points[1].Set(7, 7);
    for (b2ContactEdge* ce = ba->GetContactList(); ce; ce = ce->next) {
        const b2Contact* c = ce->contact;
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) {
            PhysicsWorld::initializeManifold(m, c);
            EXPECT_EQ(m.points[1].x, 7) << "a sensor contact has no points";
            EXPECT_EQ(m.normal.y, 7);
        }
    }
    for (b2ContactEdge* ce = ba->GetContactList(); ce; ce = ce->next) {
        const b2Contact* c = ce->contact;
        if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
        // The slot is marked again just before the call, so a zero found afterwards must come from
        // this call.
        m.points[1].Set(7, 7);
        ASSERT_EQ(c->GetManifold()->pointCount, 1);
        PhysicsWorld::initializeManifold(m, c);
        EXPECT_NEAR(m.points[0].x, 0.95, 0.05);
        EXPECT_EQ(m.points[1].x, 0) << "the slot the manifold does not fill starts from zero";
        EXPECT_EQ(m.points[1].y, 0);
    }
}

// ---- our own ray query ----

TEST(PhysicsWorld, TheRayQueryFindsFixturesTheGroupRuleLetsThrough) {
    // The probe sits at x = -20, off the ray's path, and serves only as the fixture whose group
    // filters the hits. Without it the ray takes the nearest box whatever its group.
    PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
    auto near = owner(1, 4), far = owner(2, 1), probe = owner(3, 3);
    b2Body* n = addBox(w, *near, {.x = 5});
    b2Body* f = addBox(w, *far, {.x = 10});
    b2Body* p = addBox(w, *probe, {.x = -20});
    EXPECT_EQ(w.rayCastOne(b2Vec2(0, 0), b2Vec2(20, 0)), n->GetFixtureList());
    EXPECT_EQ(w.rayCastAll(b2Vec2(0, 0), b2Vec2(20, 0)).size(), 2u);
    // Seen from a fixture of group 3: group 4 is passed through, group 1 is met.
    EXPECT_EQ(w.rayCastOne(b2Vec2(0, 0), b2Vec2(20, 0), p->GetFixtureList()), f->GetFixtureList());
    // Box2D's own tree ray cast asserts that the ray has some length; this query has to answer
    // null instead.
    EXPECT_EQ(w.rayCastOne(b2Vec2(0, 0), b2Vec2(0, 0)), nullptr) << "a ray of no length meets nothing";
}

// ---- joints ----

TEST(PhysicsWorld, ALineJointKeepsItsBodyOnTheAxisAndItsMotorDrivesItAlong) {
    // Without the motor, gravity is the only force and acts across the axis, so the body must stay
    // at x = 0. With it, the body must settle at the motor speed of 2 while still being held at y
    // = 0.
    for (float force : {0.0f, 1000.0f}) {
        SCOPED_TRACE(force);
        PhysicsWorld w(b2Vec2(0, 10), &testCollisionMap());
        auto o = owner(1, ACTOR_ID);
        b2Body* b = addBox(w, *o, {.x = 0, .y = 0});
        B2LineJointDef d;
        d.bodyA = w.groundBody();
        d.bodyB = b;
        d.localAnchorA.Set(0, 0);
        d.localAnchorB.Set(0, 0);
        d.localAxisA.Set(1, 0);
        d.enableMotor = force > 0;
        d.maxMotorForce = force;
        d.motorSpeed = 2;
        // The second argument is an ID kept with the joint, which can be read back from the bare
        // Box2D joint.
        b2Joint* j = w.createJoint(d, 7);
        EXPECT_EQ(PhysicsWorld::jointID(j), 7);
        run(w, 100);
        EXPECT_NEAR(b->GetPosition().y, 0, 0.01) << "held on the axis against gravity";
        if (force > 0)
            EXPECT_NEAR(b->GetLinearVelocity().x, 2, 0.05);
        else
            EXPECT_NEAR(b->GetPosition().x, 0, 1e-4);
    }
}

// ---- ownership ----

TEST(PhysicsWorld, EachBodyIsDestroyedOnceAndItsOwnerForgetsIt) {
    auto a = owner(1, ACTOR_ID), b = owner(2, ACTOR_ID);
    // The list and the owners are declared outside the world's scope because the world still
    // reports to them while it is being destroyed.
    std::vector<int32_t> goneJoints;
    {
        PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
        // The handler reads the ID from the joint, so it has to be called while the joint is still
        // valid.
        w.onJointDestroyed = [&](b2Joint* j) { goneJoints.push_back(PhysicsWorld::jointID(j)); };
        b2Body* ba = addBox(w, *a, {.x = 0});
        b2Body* bb = addBox(w, *b, {.x = 1.5f});
        run(w, 1);
        ASSERT_EQ(b->contactTables()->contactCount, 1);
        b2DistanceJointDef d;
        d.Initialize(ba, bb, ba->GetWorldCenter(), bb->GetWorldCenter());
        // By default Box2D stops jointed bodies from colliding. The contact would then end because
        // of the joint, and its end could not be put down to destroying the body.
        d.collideConnected = true;
        w.createJoint(d, 3);
        w.destroyBody(ba);
        EXPECT_EQ(a->body(), nullptr);
        EXPECT_EQ(goneJoints, std::vector<int32_t>{3}) << "the joint went with the body";
        EXPECT_EQ(b->contactTables()->contactCount, 0) << "the contact ended";
        // Passing null is accepted and changes nothing, so the other owner still has its body.
        w.destroyBody(nullptr);
        EXPECT_EQ(b->body(), bb);
    }
    EXPECT_EQ(b->body(), nullptr) << "the world's end is told to the owners it leaves";
}

// The reverse of the world ending first: the owner goes at the end of the inner scope while its
// body is in contact. The world must drop the body, and the neighbour must be told that the
// contact ended.
TEST(PhysicsWorld, AnOwnerDestroyedFirstTakesItsBodyWithIt) {
    PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
    auto b = owner(2, ACTOR_ID);
    {
        auto a = owner(1, ACTOR_ID);
        addBox(w, *a, {.x = 0});
        addBox(w, *b, {.x = 1.5f});
        run(w, 1);
        ASSERT_EQ(b->contactTables()->contactCount, 1);
    }
    EXPECT_EQ(w.world().GetBodyCount(), 2) << "the ground body and b's";
    EXPECT_EQ(b->contactTables()->contactCount, 0);
    // One more step runs over what remains, so a leftover reference to the departed owner or its
    // body would be used here.
    run(w, 1);
}

}  // namespace
