// Collision records: their two views, their pools, the response table, and
// the records an actor makes from its rigid-body contacts.
#include "trelvox/models/actor/Collision.h"

#include <gtest/gtest.h>

#include "support/PhysicsOwners.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/actor/Group.h"
#include "trelvox/models/physics/ContactBookkeeping.h"

namespace {

using namespace trelvox::models::actor;
using namespace trelvox::models::physics;
using trelvox::base::Value;
using trelvox::testing::addBox;
using trelvox::testing::owner;
using trelvox::testing::testCollisionMap;
using trelvox::testing::TestOwner;

// Checks collision records from two ends: built by hand, to see how they are mirrored, pooled and
// looked up, and made by a physics world, to see what contacts turn into. The contact tests share
// one path: owners get boxes, a step of the world finds the contacts, and handleCollisions turns
// an actor's contacts into records and hands them to a callback. The pools and the response table
// are static, so the fixture resets them before and after a test; leftovers would otherwise turn
// up in the next one.
class CollisionTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        Collision::resetStatics();
        CollisionPoint::resetStatics();
    }
};

TEST_F(CollisionTest, TheOtherViewSwapsTheSidesAndSharesThePoints) {
    auto a = owner(1, 3), b = owner(2, 4);
    auto c = std::make_shared<Collision>();
    c->thisActor = a;
    c->otherActor = b;
    c->actorA = a;
    c->actorB = b;
    // This side gets top and tile, the other left and sensor, so a flag that stays on its side or
    // lands on the wrong one shows up below.
    c->thisFromTop = c->thisCollidedWithTile = true;
    c->otherFromLeft = c->otherCollidedWithSensor = true;
    c->groupA = 5;
    c->solidCollision = true;
    c->remove = true;
    auto first = c->switchData(std::make_shared<Collision>());
    // The second call moves c's own link to the newer view, while the first view goes on pointing
    // at c.
    auto second = c->switchData(std::make_shared<Collision>());
    for (const auto& v : {first, second}) {
        EXPECT_EQ(v->thisActor.lock(), b);
        EXPECT_EQ(v->otherActor.lock(), a);
        EXPECT_EQ(v->actorA.lock(), a) << "the pair's labels stay";
        EXPECT_TRUE(v->thisFromLeft && v->thisCollidedWithSensor && v->otherFromTop && v->otherCollidedWithTile);
        EXPECT_FALSE(v->thisFromTop || v->otherFromLeft);
        EXPECT_EQ(v->groupA, 5);
        EXPECT_TRUE(v->solidCollision);
        EXPECT_FALSE(v->remove) << "not copied";
        EXPECT_EQ(v->linkedCollision.lock(), c);
    }
    EXPECT_EQ(c->linkedCollision.lock(), second);
    // Added after both views exist, so the point can show up in them only if they hold c's list
    // itself, not a copy.
    c->points->push_back(CollisionPoint::get(1, 2, 0, 1));
    EXPECT_EQ(first->points->size(), 1u) << "one list for both views";
    EXPECT_EQ(c->switchData(nullptr), nullptr);
}

TEST_F(CollisionTest, PoolsHandOutTheLastGivenBack) {
    auto r = std::make_shared<Collision>();
    r->groupA = 7;
    r->groupB = 8;
    r->thisActor = owner(1, 3);
    r->otherShape = reinterpret_cast<b2Fixture*>(16);
    r->bounds = {1, 2, 3, 4};
    r->points->push_back(std::make_shared<CollisionPoint>());
    Collision::recycle(r);
    // r is still held here, so the checks below look at the very object that went through the
    // pool: links, shape, bounds and points are cleared, the groups are not.
    auto again = Collision::get();
    EXPECT_EQ(again, r);
    EXPECT_TRUE(again->points->empty());
    EXPECT_FALSE(again->thisActor.lock());
    EXPECT_EQ(again->otherShape, nullptr);
    EXPECT_EQ(again->bounds, platform::geom::Rectangle{});
    EXPECT_EQ(again->groupA, 7) << "kept from its last use";
    EXPECT_EQ(again->groupB, 8);
    EXPECT_TRUE(CollisionPoint::freedCollisionPoints.empty()) << "its points were not given back";

    auto p = CollisionPoint::get(1, 2, 3, 4);
    CollisionPoint::free(p);
    // The pool doesn't look for duplicates, so it now holds p twice and x and y become one object:
    // its x is 5 after the first get and 9 after the second. Whoever frees a point must do so
    // once.
    CollisionPoint::free(p);
    auto x = CollisionPoint::get(5, 6, 7, 8);
    auto y = CollisionPoint::get(9, 9, 9, 9);
    EXPECT_EQ(x, p);
    EXPECT_EQ(y, p) << "freed twice, handed out twice";
    EXPECT_EQ(p->x, 9);
}

TEST_F(CollisionTest, RecyclingOneViewLeavesTheOtherViewsPoints) {
    auto c = std::make_shared<Collision>();
    c->points->push_back(CollisionPoint::get(1, 1, 0, 1));
    auto view = c->switchData(Collision::get());
    // The view shares c's list, so recycling has to part it from that list; emptying the list in
    // place would take c's point as well.
    Collision::recycle(view);
    EXPECT_EQ(c->points->size(), 1u);
    EXPECT_TRUE(Collision::get()->points->empty());
}

TEST_F(CollisionTest, ResponsesAreStoredForBothOrdersOfTheGroups) {
    auto type = std::make_shared<ActorType>(1, 0, "Hero", 4, -1, nullptr, B2BodyDef(), 0, true, true, false);
    auto group = std::make_shared<Group>(4, "Heroes");
    // Type and group both resolve to 4, so the two orders fall on the same entry, [4][4], and the
    // table has a single row.
    Collision::addResponse(Value(type), Value(group), "sensor");
    ASSERT_EQ(Collision::collisionResponses.size(), 1u) << "the type's group is the group's id";
    EXPECT_EQ(Collision::collisionResponses[4][4], "sensor");
    // The plain 3 is neither a type nor a group, so it is filed under -1 and not under 3.
    Collision::addResponse(Value(std::make_shared<Group>(2, "Doodads")), Value(3), "solid");
    EXPECT_EQ(Collision::collisionResponses[2][-1], "solid") << "anything else counts as -1";
    EXPECT_EQ(Collision::collisionResponses[-1][2], "solid");
}

TEST_F(CollisionTest, GroupsAnsweringSensorPassThroughEachOther) {
    for (const char* response : {"sensor", "solid"}) {
        SCOPED_TRACE(response);
        reset();
        Collision::addResponse(Value(std::make_shared<Group>(3, "Actors")), Value(std::make_shared<Group>(1, "T")),
                               response);
        PhysicsWorld w(b2Vec2(0, 10), &testCollisionMap());
        auto floor = owner(1, 1), box = owner(2, 3);
        addBox(w, *floor, {.type = b2_staticBody, .x = 0, .y = 10, .halfWidth = 20});
        b2Body* b = addBox(w, *box, {.x = 0, .y = 0});
        for (int i = 0; i < 200; ++i) w.step(0.01f, 3, 3);
        // y grows downwards. The floor spans y 9 to 11, so a box that is held rests near 8, and
        // one whose centre is beyond 12 has its top edge below the floor.
        EXPECT_EQ(b->GetPosition().y > 12, std::string(response) == "sensor");
    }
}

// ---- records from rigid-body contacts ----

struct RecordCase {
    const char* what;
    bool thisSensor, otherSensor;
    // With kind Actor the group tells two cases apart: 3 makes the contact one with an actor, 1
    // one with a tile.
    int32_t otherGroup;
    BodyOwner::Kind otherKind;
    std::size_t points;
    // Expected flags of this side, but for otherWithSensor. A sensor is reported on the opposite
    // side: when this fixture is the sensor, it is the other side that collided with one.
    bool fromBottom, withActor, withTile, withTerrain, withSensor, otherWithSensor;
};

// CollisionTest already brings ::testing::Test, so the parameter comes from the bare interface;
// TestWithParam would add a second Test base.
class Records : public CollisionTest, public ::testing::WithParamInterface<RecordCase> {};

// A box of this actor resting on a box of the other one below it.
TEST_P(Records, AreMadeFromTheContactsFirstStep) {
    const RecordCase& c = GetParam();
    SCOPED_TRACE(c.what);
    PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
    auto self = owner(1, 3), other = owner(2, c.otherGroup, c.otherKind);
    addBox(w, *other, {.type = b2_staticBody, .x = 0, .y = 2, .halfWidth = 3, .sensor = c.otherSensor});
    // Overlaps the other box by 0.01 (its bottom edge is at 1.01, the other's top at 1) and lies
    // within its width, so both bottom corners become contact points.
    addBox(w, *self, {.x = 0.5f, .y = 0.01f, .sensor = c.thisSensor});
    w.step(0.01f, 3, 3);
    std::vector<std::shared_ptr<Collision>> got;
    ContactBookkeeping::handleCollisions(*self, [&](const auto& r) { got.push_back(r); });
    // Holds for the sensor rows too: a record is made and delivered even where it has no points or
    // flags.
    ASSERT_EQ(got.size(), 1u);
    const Collision& r = *got[0];
    EXPECT_EQ(r.thisActor.lock(), self);
    EXPECT_EQ(r.otherActor.lock(), other);
    EXPECT_EQ(r.points->size(), c.points);
    EXPECT_EQ(r.thisFromBottom, c.fromBottom);
    EXPECT_EQ(r.otherFromTop, c.fromBottom);
    EXPECT_FALSE(r.thisFromTop || r.thisFromLeft || r.thisFromRight);
    EXPECT_EQ(r.thisCollidedWithActor, c.withActor);
    EXPECT_EQ(r.thisCollidedWithTile, c.withTile);
    EXPECT_EQ(r.thisCollidedWithTerrain, c.withTerrain);
    EXPECT_EQ(r.thisCollidedWithSensor, c.withSensor);
    EXPECT_EQ(r.otherCollidedWithSensor, c.otherWithSensor);
    EXPECT_EQ(r.otherCollidedWithActor, c.withActor || c.withTile || c.withTerrain) << "this actor is in group 3";
}

using Kind = BodyOwner::Kind;
INSTANTIATE_TEST_SUITE_P(Table, Records,
                         ::testing::Values(RecordCase{"two solid actors", false, false, 3, Kind::Actor, 2, true, true,
                                                      false, false, false, false},
                                           RecordCase{"an actor on a tile", false, false, 1, Kind::Actor, 2, true,
                                                      false, true, false, false, false},
                                           RecordCase{"an actor on a terrain region", false, false, 3, Kind::Terrain, 2,
                                                      true, false, false, true, false, false},
                                           RecordCase{"this fixture a sensor: kinds, no points", true, false, 3,
                                                      Kind::Actor, 0, false, true, false, false, false, true},
                                           RecordCase{"only the other a sensor: nothing at all", false, true, 3,
                                                      Kind::Actor, 0, false, false, false, false, false, false}));

TEST_F(CollisionTest, AKnownRecordFollowsItsContactsPoints) {
    PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
    auto self = owner(1, 3), other = owner(2, 3);
    addBox(w, *other, {.type = b2_staticBody, .x = 0, .y = 2, .halfWidth = 3});
    b2Body* b = addBox(w, *self, {.x = 0.5f, .y = 0.01f});
    w.step(0.01f, 3, 3);
    std::vector<std::shared_ptr<Collision>> got;
    auto deliver = [&](const auto& r) { got.push_back(r); };
    ContactBookkeeping::handleCollisions(*self, deliver);
    ASSERT_EQ(got.size(), 1u);
    auto record = got[0];
    ASSERT_EQ(record->points->size(), 2u);
    auto firstPoint = (*record->points)[0];
    // Tilted onto one corner, the contact keeps one point: the surplus goes back.
    w.setAngle(b, 0.3f);
    w.step(0.01f, 3, 3);
    got.clear();
    ContactBookkeeping::handleCollisions(*self, deliver);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], record) << "the same record";
    EXPECT_EQ(record->points->size(), 1u);
    EXPECT_EQ((*record->points)[0], firstPoint) << "refreshed in place";
    EXPECT_EQ(CollisionPoint::freedCollisionPoints.size(), 1u);
    EXPECT_TRUE(record->thisFromBottom) << "flags are those of the first step";
}

TEST_F(CollisionTest, ARecordIsDeliveredOnlyWhenBothActorsHandleCollisions) {
    PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
    auto self = owner(1, 3), other = owner(2, 3);
    addBox(w, *other, {.x = 0});
    addBox(w, *self, {.x = 1.5f});
    w.step(0.01f, 3, 3);
    // Switching off the other actor is enough to hold back this actor's record, though its own
    // flag is untouched.
    other->handles = false;
    int delivered = 0;
    ContactBookkeeping::handleCollisions(*self, [&](const auto&) { ++delivered; });
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(self->contactTables()->collisionsCount, 1) << "made all the same";
    other->handles = true;
    ContactBookkeeping::handleCollisions(*self, [&](const auto&) { ++delivered; });
    ContactBookkeeping::handleCollisions(*other, [&](const auto&) { ++delivered; });
    EXPECT_EQ(delivered, 2) << "each actor has its own record";
}

// A listener that retires the actor while its records are delivered.
TEST_F(CollisionTest, DeliveryStopsWhenAListenerDropsTheTables) {
    PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
    auto self = owner(1, 3), left = owner(2, 3), right = owner(3, 3);
    addBox(w, *left, {.x = -1.5f});
    // Overlaps each neighbour by 0.5, so two records are due and the callback would run twice if
    // nothing stopped it.
    addBox(w, *self, {.x = 0});
    addBox(w, *right, {.x = 1.5f});
    w.step(0.01f, 3, 3);
    int delivered = 0;
    ContactBookkeeping::handleCollisions(*self, [&](const auto&) {
        ++delivered;
        // Drops the tables that handleCollisions is working from, so it has to notice this after
        // the callback, before it goes on to the next record.
        self->dropContactTables();
    });
    EXPECT_EQ(delivered, 1);
}

}  // namespace
