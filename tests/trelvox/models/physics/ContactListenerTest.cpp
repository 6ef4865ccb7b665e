// The contact listener's filing of contacts with actors and regions, through
// real contacts of a world.
#include "trelvox/models/physics/ContactListener.h"

#include <gtest/gtest.h>

#include "support/PhysicsOwners.h"
#include "trelvox/models/actor/Collision.h"
#include "trelvox/models/physics/ContactBookkeeping.h"

namespace {

using namespace trelvox::models::physics;
using trelvox::models::actor::Collision;
using trelvox::models::actor::CollisionPoint;
using trelvox::testing::addBox;
using trelvox::testing::owner;
using trelvox::testing::testCollisionMap;
using trelvox::testing::TestOwner;
using Kind = BodyOwner::Kind;

class ContactListenerTest : public ::testing::Test {
protected:
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) w.step(0.01f, 3, 3);
    }
    void moveTo(b2Body* b, float x) { w.setPosition(b, b2Vec2(x, b->GetPosition().y)); }
    PhysicsWorld w{b2Vec2(0, 0), &testCollisionMap()};
    std::shared_ptr<TestOwner> region = owner(1, REGION_ID, Kind::Region);
};

// An actor of two fixtures side by side (x - 1 to x + 3) and a region from -1
// to 1, the region as fixture A of the contacts or as fixture B.
TEST(ContactListener, ARegionHearsOfAnActorOnceHoweverManyOfItsFixturesTouchIt) {
    for (bool regionIsA : {true, false}) {
        SCOPED_TRACE(regionIsA ? "region as fixture A" : "region as fixture B");
        PhysicsWorld w(b2Vec2(0, 0), &testCollisionMap());
        auto region = owner(1, REGION_ID, Kind::Region), actor = owner(2, ACTOR_ID);
        auto makeRegion = [&] { addBox(w, *region, {.x = 0, .sensor = true}); };
        if (regionIsA) makeRegion();
        b2Body* a = addBox(w, *actor, {.x = 10});
        addBox(w, *actor, {.x = 12});
        if (!regionIsA) makeRegion();
        auto step = [&] { w.step(0.01f, 3, 3); };
        auto moveTo = [&](float x) { w.setPosition(a, b2Vec2(x, 0)); };
        step();
        moveTo(0.5f);  // both fixtures touch
        step();
        ASSERT_NE(a->GetContactList(), nullptr);
        EXPECT_EQ(PhysicsWorld::ownerOf(a->GetContactList()->contact->GetFixtureA()) == region.get(), regionIsA);
        // Told of each fixture pair (a region keeps the actor once), filed twice.
        EXPECT_EQ(region->entered, (std::vector<int32_t>{2, 2}));
        EXPECT_EQ(actor->contactTables()->regionContacts.size(), 2u);
        EXPECT_EQ(actor->contactTables()->contactCount, 0) << "region contacts are not body contacts";
        moveTo(1.5f);  // the first still touches
        step();
        EXPECT_TRUE(region->left.empty()) << "still in through the other pair";
        moveTo(10);
        step();
        EXPECT_EQ(region->left, std::vector<int32_t>{2});
        EXPECT_TRUE(actor->contactTables()->regionContacts.empty());
    }
}

TEST_F(ContactListenerTest, ARecycledActorLeavesAtTheFirstEnd) {
    addBox(w, *region, {.x = 0, .sensor = true});
    auto actor = owner(2, ACTOR_ID);
    b2Body* a = addBox(w, *actor, {.x = 0.5f});
    addBox(w, *actor, {.x = 2.5f});
    step();
    ASSERT_EQ(actor->contactTables()->regionContacts.size(), 2u);
    actor->recycled = true;
    B2ContactListener::endContact(w, a->GetContactList()->contact);
    EXPECT_EQ(region->left, std::vector<int32_t>{2});
}

TEST_F(ContactListenerTest, RegionsAndTerrainAreFiledAsBodyContacts) {
    struct C {
        const char* what;
        int32_t group;
        Kind kind;
    };
    // Group 0 lets the terrain piece meet a region (group 1 would not).
    for (C c : {C{"a terrain piece", 0, Kind::Terrain}, C{"another region", REGION_ID, Kind::Region}}) {
        SCOPED_TRACE(c.what);
        PhysicsWorld world(b2Vec2(0, 0), &testCollisionMap());
        auto r = owner(1, REGION_ID, Kind::Region), other = owner(2, c.group, c.kind);
        addBox(world, *r, {.x = 0, .sensor = true});
        b2Body* o = addBox(world, *other, {.type = b2_staticBody, .x = 0.5f});
        world.step(0.01f, 3, 3);
        EXPECT_TRUE(r->entered.empty());
        EXPECT_TRUE(other->entered.empty());
        EXPECT_EQ(r->contactTables()->contactCount, 1);
        EXPECT_EQ(other->contactTables()->contactCount, 1);
        world.destroyBody(o);
        EXPECT_EQ(r->contactTables()->contactCount, 0);
        EXPECT_TRUE(r->left.empty());
    }
}

TEST_F(ContactListenerTest, EndingAContactThatNeverBeganChangesNothingButARegionsExit) {
    auto a = owner(2, ACTOR_ID), b = owner(3, ACTOR_ID);
    addBox(w, *region, {.x = 0, .sensor = true});
    // Their boxes overlap the region's and each other's; the shapes keep apart.
    b2Body* ba = addBox(w, *a, {.x = 2.05f});
    addBox(w, *b, {.x = 4.1f});
    step();
    ASSERT_NE(ba->GetContactList(), nullptr);
    for (b2ContactEdge* ce = ba->GetContactList(); ce; ce = ce->next) ASSERT_FALSE(ce->contact->IsTouching());
    B2ContactListener::endContacts(w, ba);
    EXPECT_EQ(a->contactTables()->contactCount, 0);
    EXPECT_EQ(b->contactTables()->contactCount, 0);
    EXPECT_EQ(region->left, std::vector<int32_t>{2}) << "the region is told all the same";
}

TEST_F(ContactListenerTest, EndingAContactWithARecordFreesItsPoints) {
    CollisionPoint::resetStatics();
    auto a = owner(2, ACTOR_ID), b = owner(3, ACTOR_ID);
    b2Body* ba = addBox(w, *a, {.x = 0});
    addBox(w, *b, {.x = 1.9f});
    step();
    int delivered = 0;
    ContactBookkeeping::handleCollisions(*a, [&](const std::shared_ptr<Collision>&) { ++delivered; });
    EXPECT_EQ(delivered, 1);
    ContactTables& t = *a->contactTables();
    ASSERT_EQ(t.collisionsCount, 1);
    const std::size_t points = t.collisions.begin()->second->points->size();
    ASSERT_GT(points, 0u);
    moveTo(ba, -10);
    step();
    EXPECT_EQ(t.collisionsCount, 0);
    EXPECT_TRUE(t.collisions.empty());
    EXPECT_EQ(t.contactCount, 0);
    EXPECT_EQ(CollisionPoint::freedCollisionPoints.size(), points);
    CollisionPoint::resetStatics();
}

// A record's points are the manifold's own, wherever they lie (x = 0
// included), and its side and kind flags follow the contact step by step.
TEST_F(ContactListenerTest, ARecordFollowsItsContactsPointsSidesAndKinds) {
    auto a = owner(2, ACTOR_ID), floor = owner(3, ACTOR_ID);
    // A's box spans x 0 to 2 and rests on the floor's top edge: the floor's
    // face is the contact's reference, so the points are A's own corners.
    b2Body* f = addBox(w, *floor, {.type = b2_staticBody, .x = 1, .y = 2, .halfWidth = 3});
    addBox(w, *a, {.x = 1, .y = 0})->SetFixedRotation(true);
    std::shared_ptr<Collision> record;
    auto look = [&] {
        record = nullptr;
        ContactBookkeeping::handleCollisions(*a, [&](const std::shared_ptr<Collision>& r) { record = r; });
        ASSERT_TRUE(record);
    };
    auto sides = [&] {
        return std::string(record->thisFromTop ? "top " : "") + (record->thisFromBottom ? "bottom " : "") +
               (record->thisFromLeft ? "left " : "") + (record->thisFromRight ? "right " : "") + "/ " +
               (record->otherFromTop ? "top " : "") + (record->otherFromBottom ? "bottom " : "") +
               (record->otherFromLeft ? "left " : "") + (record->otherFromRight ? "right " : "");
    };
    step();
    look();
    ASSERT_EQ(record->points->size(), 2u) << "both corners of the resting edge";
    bool onTheLine = false;
    for (const auto& p : *record->points) onTheLine |= p->x == 0;
    EXPECT_TRUE(onTheLine) << "one point lies exactly on x = 0";
    EXPECT_EQ(sides(), "bottom / top ");
    EXPECT_TRUE(record->thisCollidedWithActor);
    EXPECT_FALSE(record->thisCollidedWithTile);
    const std::shared_ptr<Collision> first = record;

    // The floor moves to A's right and becomes a tile; the contact goes on.
    w.setPosition(f, b2Vec2(5, 0));
    floor->group = TERRAIN_ID;
    step();
    look();
    EXPECT_EQ(record, first) << "the same contact's record";
    EXPECT_EQ(sides(), "right / left ");
    EXPECT_FALSE(record->thisCollidedWithActor);
    EXPECT_TRUE(record->thisCollidedWithTile);
    EXPECT_FALSE(record->points->empty());
    for (const auto& p : *record->points) EXPECT_GT(p->x, 1.5);
}

}  // namespace
