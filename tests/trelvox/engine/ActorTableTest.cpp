// The table of live actors: lookups, the order of its walks, and walks
// during which what they call adds, removes and re-adds actors.
#include "trelvox/engine/ActorTable.h"

#include <gtest/gtest.h>

#include <vector>

#include "trelvox/engine/Actor.h"

namespace {

using namespace trelvox::engine;

// A bare actor with no sprite and the minimal mode, since the table tests need nothing from it but
// its ID.
ActorPtr actor(int32_t id) {
    ActorSpec spec;
    spec.ID = id;
    spec.physicsMode = PhysicsMode::MINIMAL_PHYSICS;
    return std::make_shared<Actor>(nullptr, spec);
}

// Collects through walk itself, so the result shows both which actors are in the table and the
// order they are visited in.
std::vector<int32_t> ids(ActorTable& t) {
    std::vector<int32_t> out;
    t.walk([&](Actor& a) { out.push_back(a.ID); });
    return out;
}

TEST(ActorTable, WalksInAscendingIDOrder) {
    ActorTable t;
    for (int32_t id : {5, 1, 9, 3}) t.put(id, actor(id));
    EXPECT_EQ(ids(t), (std::vector<int32_t>{1, 3, 5, 9}));
    EXPECT_EQ(t.size(), 4u);
    EXPECT_EQ(t.get(9)->ID, 9);
    EXPECT_FALSE(t.get(4));
    t.remove(3);
    // Removing an ID that has already gone, or one that was never there, changes nothing: 4 actors
    // less the single real removal leaves 3.
    t.remove(3);
    t.remove(42);
    EXPECT_EQ(t.size(), 3u);
    EXPECT_EQ(ids(t), (std::vector<int32_t>{1, 5, 9}));
    auto other = actor(5);
    // A put under a taken ID replaces the actor, so the lookup gives the new one and the size
    // stays 3.
    t.put(5, other);
    EXPECT_EQ(t.get(5), other);
    EXPECT_EQ(t.size(), 3u);
    t.clear();
    EXPECT_TRUE(t.empty());
    EXPECT_TRUE(ids(t).empty());
}

// What a visit does to the table, and what the walk then visits.
TEST(ActorTable, AWalkSurvivesChangesItCauses) {
    // One change made from inside a walk: visited is what that same walk goes on to visit, after
    // is what a fresh walk finds once it has ended.
    struct Case {
        const char* what;
        int32_t at;  // the visit that changes the table
        std::function<void(ActorTable&, std::vector<ActorPtr>&)> change;
        std::vector<int32_t> visited;
        std::vector<int32_t> after;
    };
    const Case cases[] = {
        {"the visited actor is removed",
         20,
         [](ActorTable& t, auto&) { t.remove(20); },
         {10, 20, 30, 40},
         {10, 30, 40}},
        {"an actor ahead is removed", 20, [](ActorTable& t, auto&) { t.remove(30); }, {10, 20, 40}, {10, 20, 40}},
        {"an actor behind is removed", 30, [](ActorTable& t, auto&) { t.remove(10); }, {10, 20, 30, 40}, {20, 30, 40}},
        {"an actor is added ahead",
         20,
         [](ActorTable& t, auto&) { t.put(50, actor(50)); },
         {10, 20, 30, 40, 50},
         {10, 20, 30, 40, 50}},
        {"an actor is added behind",
         30,
         [](ActorTable& t, auto&) { t.put(15, actor(15)); },
         {10, 20, 30, 40},
         {10, 15, 20, 30, 40}},
        {"the visited actor is re-added",
         20,
         [](ActorTable& t, auto& all) {
             // The same actor is back under 20 before its visit ends. A second visit would show as
             // a second 20 in visited.
             t.remove(20);
             t.put(20, all[1]);
         },
         {10, 20, 30, 40},
         {10, 20, 30, 40}},
        {"a passed actor is removed and re-added",
         30,
         [](ActorTable& t, auto& all) {
             // The walk has reached 30, so an ID put back behind it stays unvisited until the next
             // walk.
             t.remove(10);
             t.put(10, all[0]);
         },
         {10, 20, 30, 40},
         {10, 20, 30, 40}},
        {"everything is removed",
         10,
         [](ActorTable& t, auto&) {
             for (int32_t id : {10, 20, 30, 40}) t.remove(id);
         },
         {10},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActorTable t;
        std::vector<ActorPtr> all;
        // all holds its own references in ID order, so all[0] is actor 10 and all[1] is actor 20
        // for the cases that put a removed actor back.
        for (int32_t id : {10, 20, 30, 40}) t.put(id, all.emplace_back(actor(id)));
        std::vector<int32_t> visited;
        t.walk([&](Actor& a) {
            visited.push_back(a.ID);
            if (a.ID == c.at) c.change(t, all);
        });
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(ids(t), c.after);
        EXPECT_EQ(t.size(), c.after.size());
    }
}

TEST(ActorTable, ManyRemovalsDuringAWalkKeepTheOthers) {
    ActorTable t;
    for (int32_t id = 1; id <= 500; ++id) t.put(id, actor(id));
    std::vector<int32_t> visited;
    // Every visit removes itself and the actor ahead; the table compacts after the walk.
    t.walk([&](Actor& a) {
        visited.push_back(a.ID);
        // The next line reads a.ID after the actor has left the table, which held the only
        // reference taken here, so the visit relies on the walk keeping its actor alive until it
        // returns.
        t.remove(a.ID);
        t.remove(a.ID + 1);
    });
    // Visit 1 removes 1 and 2, visit 3 removes 3 and 4, and so on to 499 and 500: 250 visits, all
    // to odd IDs.
    ASSERT_EQ(visited.size(), 250u);
    EXPECT_EQ(visited.front(), 1);
    EXPECT_EQ(visited.back(), 499);
    EXPECT_TRUE(t.empty());
    t.put(7, actor(7));
    EXPECT_EQ(ids(t), (std::vector<int32_t>{7}));
}

}  // namespace
