// The simple physics mode in a running scene: actors that move by their
// speed stop at solid masks and tile walls, their collisions reach the same
// listeners as the rigid-body mode's, and regions report actors entering and
// leaving as they do with the rigid-body world.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "EnginePhysicsFixture.h"
#include "support/Watchdog.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/BroadPhase.h"
#include "trelvox/engine/Group.h"
#include "trelvox/engine/SceneActors.h"
#include "trelvox/models/collision/Masks.h"

namespace trelvox::testing {
namespace {

namespace mc = trelvox::models::collision;
using platform::geom::Point;

// Actors are built by hand here and entered both in the engine's table of actors and in their
// group, so a test that wants one gone entirely has to undo both.
class SimplePhysicsTest : public EnginePhysicsTest {
protected:
    // Hides the base's start and fixes the scene. The extra text begins with a comma because it
    // continues a list of JSON fields; without it the scene runs with the rigid-body world.
    void start(bool simple) { EnginePhysicsTest::start(kScene, simple ? R"(, "physicsMode": "SIMPLE_PHYSICS")" : ""); }
    // A simple-mode actor of the given mask, its box's corner at (x, y).
    ActorPtr actor(int32_t id, int32_t group, std::shared_ptr<mc::Mask> mask, double x, double y, double w = 32,
                   double h = 32) {
        ActorSpec spec;
        spec.ID = id;
        spec.groupID = group;
        spec.width = w;
        spec.height = h;
        spec.shape = std::move(mask);
        spec.physicsMode = PhysicsMode::SIMPLE_PHYSICS;
        auto a = std::make_shared<Actor>(engine, std::move(spec));
        a->isTerrain = false;
        // resetReal takes the centre, while the tests think in corners: a 32 wide box at x 100 is
        // placed at 116. The half is floored, so an odd width of 33 also gets an offset of 16.
        a->resetReal(x + std::floor(w / 2), y + std::floor(h / 2));
        engine->actors->allActors.put(id, a);
        engine->getGroup(group)->addChild(a);
        return a;
    }
    static std::shared_ptr<mc::Masklist> listOf(std::shared_ptr<mc::Mask> member) {
        return std::make_shared<mc::Masklist>(std::vector<std::shared_ptr<mc::Mask>>{std::move(member)});
    }
};

// One listener, written against the record, for both physics modes.
struct Seen {
    std::vector<std::string> lines;
    // The returned function holds a pointer to this Seen, which therefore has to outlive the steps
    // that may call it.
    std::function<void(const Value&)> listener() {
        return [this](const Value& v) {
            auto c = v.as<Collision>();
            auto other = c->otherActor.lock();
            std::string s = "with " + std::to_string(other ? other->ownerID() : -1);
            if (c->thisFromRight) s += " right";
            if (c->thisFromLeft) s += " left";
            if (c->thisFromBottom) s += " bottom";
            if (c->thisFromTop) s += " top";
            if (c->thisCollidedWithTile) s += " tile";
            // A contact that lasts is reported again while it goes on, so equal neighbours are
            // folded into one line. A side that changes, even for one step, still starts a new
            // line.
            if (lines.empty() || lines.back() != s) lines.push_back(s);
        };
    }
};

TEST_F(SimplePhysicsTest, AnActorMovingIntoATileWallStopsFlushAgainstIt) {
    start(true);
    ASSERT_TRUE(Engine::NO_PHYSICS);
    // Column 10 (x 320 to 352) is solid.
    auto grid = std::make_shared<mc::Grid>(640, 480, 32, 32);
    grid->setRect(10, 0, 1, 15);
    engine->mountGridActor(grid);
    auto mover =
        actor(7, mp::ACTOR_ID, listOf(std::make_shared<mc::Hitbox>(32, 32, 0, 0, true, mp::ACTOR_ID)), 100, 100);
    Seen seen;
    auto l = seen.listener();
    // The listener goes straight into the list, so the count beside it is raised by hand to match.
    ++mover->collisionListenerCount;
    mover->collisionListeners.add([l](const Value& v, Actor::CollisionListeners&) { l(v); });
    // The leading edge starts at 132. Twenty-six steps of 7 bring it to 314, and the next finds
    // only 6 free pixels before 320.
    mover->xSpeed = 70;  // 7 pixels a step: the last step is blocked part-way
    mover->ySpeed = 0.5;
    steps(60);
    EXPECT_EQ(mover->colX + mover->cacheWidth, 320);
    EXPECT_EQ(mover->xSpeed, 0);
    EXPECT_EQ(mover->ySpeed, 0.5) << "only the blocked axis stops";
    // Shows the actor sliding along the wall while pressed against it: a speed of 0.5 is 0.05
    // pixels a step, about 3 over the run.
    EXPECT_GT(mover->colY, 100);
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"with 100000000 right tile"}));
}

// Crosses five movers with seven obstacles in two directions, 70 runs in one scene, so the runs
// have to clean up after themselves.
TEST_F(SimplePhysicsTest, EveryMaskKindStopsAgainstEveryKindWithItsSides) {
    start(true);
    auto png = [](uint32_t argb) { return std::make_shared<platform::display::BitmapData>(32, 32, true, argb); };
    const std::map<std::string, std::function<std::shared_ptr<mc::Mask>(int32_t group)>> movers = {
        {"Hitbox", [](int32_t g) { return std::make_shared<mc::Hitbox>(32, 32, 0, 0, true, g); }},
        {"Circle", [](int32_t g) { return std::make_shared<mc::Circle>(16.0, 0, 0, true, g); }},
        {"Polygon",
         [](int32_t g) {
             return std::make_shared<mc::Polygon>(std::vector<Point>{{0, 0}, {32, 0}, {32, 32}, {0, 32}}, true, g);
         }},
        {"Pixelmask",
         [&](int32_t g) {
             auto m = std::make_shared<mc::Pixelmask>(png(0xFF000000));
             m->groupID = g;
             return m;
         }},
        {"Masklist",
         [](int32_t g) {
             auto l = listOf(std::make_shared<mc::Hitbox>(32, 32, 0, 0, true, g));
             l->groupID = g;
             return l;
         }},
    };
    auto obstacles = movers;
    // A plain Mask is given no shape here; the mover is still expected to stop at 320, the edge of
    // the 32 x 32 box of the actor that carries it.
    obstacles["Mask"] = [](int32_t g) {
        auto m = std::make_shared<mc::Mask>();
        m->groupID = g;
        return m;
    };
    obstacles["Grid"] = [](int32_t) {
        auto g = std::make_shared<mc::Grid>(640, 480, 32, 32);
        // Column 10 and row 10 both begin at 320 pixels, so one grid serves both directions with
        // the same expected stop. The mover starts at (100, 100), clear of either.
        g->setRect(10, 0, 1, 15);
        g->setRect(0, 10, 20, 1);
        return g;
    };
    int32_t next = 10;
    for (const auto& [moverKind, makeMover] : movers)
        for (const auto& [obstacleKind, makeObstacle] : obstacles)
            for (const bool down : {false, true}) {
                SCOPED_TRACE(moverKind + " into " + obstacleKind + (down ? " moving down" : " moving right"));
                const bool tiles = obstacleKind == "Grid";
                ActorPtr wall;
                if (tiles) {
                    // Terrain left in the group could be met as well, so the grid about to be
                    // mounted is made the only one.
                    engine->getGroup(mp::TERRAIN_ID)->list.clear();
                    engine->mountGridActor(std::static_pointer_cast<mc::Grid>(makeObstacle(0)));
                } else {
                    // The wall sits at 320 on the axis of travel and at 100 on the other, squarely
                    // in the mover's path. Ids keep counting up, so no two runs share one.
                    wall = actor(next++, mp::ACTOR_ID, makeObstacle(mp::ACTOR_ID), down ? 100 : 320, down ? 320 : 100);
                }
                auto mover = actor(next++, mp::ACTOR_ID, listOf(makeMover(mp::ACTOR_ID)), 100, 100);
                Seen seen;
                auto l = seen.listener();
                ++mover->collisionListenerCount;
                mover->collisionListeners.add([l](const Value& v, Actor::CollisionListeners&) { l(v); });
                (down ? mover->ySpeed : mover->xSpeed) = 70;
                steps(60);
                EXPECT_EQ(down ? mover->ySpeed : mover->xSpeed, 0) << "stopped";
                const double reach = down ? mover->colY + mover->cacheHeight : mover->colX + mover->cacheWidth;
                EXPECT_LE(reach, 320) << "never inside";
                // The gap of less than two pixels leaves room for mask kinds that do not land
                // exactly on the edge, as the hitbox in the tile wall test does.
                EXPECT_GT(reach, 318) << "against it";
                const std::string other = tiles ? "100000000" : std::to_string(wall->ID);
                EXPECT_EQ(seen.lines, (std::vector<std::string>{"with " + other + (down ? " bottom" : " right") +
                                                                (tiles ? " tile" : "")}));
                // The next mover starts on the same spot, so both actors leave the group and the
                // table. The checks above are EXPECT, not ASSERT, so a failed pair still reaches
                // this clean-up.
                engine->getGroup(mp::ACTOR_ID)->removeChild(mover.get());
                if (wall) engine->getGroup(mp::ACTOR_ID)->removeChild(wall.get());
                engine->actors->allActors.remove(mover->ID);
                if (wall) engine->actors->allActors.remove(wall->ID);
                engine->getGroup(mp::TERRAIN_ID)->list.clear();
            }
}

TEST_F(SimplePhysicsTest, ARegionReportsTheSameEnterAndExitInBothModes) {
    // The listeners a game writes once, for either mode.
    auto watch = [](Region& goal, std::vector<std::string>& events) {
        // Reads the entrant as a BodyOwner, the type both modes' actors share, so one listener
        // serves both. The lists captured by reference are declared outside the two blocks and so
        // survive the change of mode.
        goal.whenActorEntersListeners.add([&](const Value& a, EventListeners&) {
            events.push_back("enter " + std::to_string(a.as<BodyOwner>()->ownerID()));
        });
        goal.whenActorExitsListeners.add([&](const Value& a, EventListeners&) {
            events.push_back("exit " + std::to_string(a.as<BodyOwner>()->ownerID()));
        });
    };
    std::vector<std::string> rigid, simple;
    {
        start(false);
        watch(*engine->physics->regions.at(2), rigid);
        auto a = owner(7, mp::ACTOR_ID);
        // Given in the world's own units. At ten pixels to a unit it is the same box as the simple
        // actor below: centre (0, 3.6) against (0, 36), half sizes of 0.5 against 5.
        b2Body* b = addBox(*engine->physics->world, *a, {.x = 0, .y = 3.6f, .halfWidth = 0.5f, .halfHeight = 0.5f});
        b->SetLinearVelocity(b2Vec2(20, 0));
        steps(100);
        // Clears the engine's static state between the two modes, as the second start in the same
        // test would otherwise build on it.
        Engine::resetStatics();
    }
    {
        start(true);
        watch(*engine->physics->regions.at(2), simple);
        auto a = actor(7, mp::ACTOR_ID, listOf(std::make_shared<mc::Hitbox>(10, 10, 0, 0, true, mp::ACTOR_ID)), -5, 31,
                       10, 10);
        a->xSpeed = 20;
        steps(100);
        EXPECT_FALSE(engine->physics->regions.at(2)->containsActor(a.get()));
    }
    // The literal comes first: comparing only the two lists with each other would also pass if
    // neither mode reported anything.
    EXPECT_EQ(rigid, (std::vector<std::string>{"enter 7", "exit 7"}));
    EXPECT_EQ(simple, rigid);
}

TEST_F(SimplePhysicsTest, RecordsOfAPairAreKeptOnceAndDroppedWhenNoMoveConfirmsThem) {
    start(true);
    auto wall =
        actor(20, mp::ACTOR_ID, listOf(std::make_shared<mc::Hitbox>(32, 32, 0, 0, true, mp::ACTOR_ID)), 200, 100);
    auto mover =
        actor(21, mp::ACTOR_ID, listOf(std::make_shared<mc::Hitbox>(32, 32, 0, 0, true, mp::ACTOR_ID)), 100, 100);
    int delivered = 0;
    ++mover->collisionListenerCount;
    mover->collisionListeners.add([&](const Value&, Actor::CollisionListeners&) { ++delivered; });
    // Pressing on the wall every step keeps one record under one key.
    for (int i = 0; i < 30; ++i) {
        // A blocked axis loses its speed, so the push has to be renewed before each step.
        mover->xSpeed = 70;
        steps(1);
    }
    EXPECT_EQ(mover->simpleCollisions.size(), 1u);
    EXPECT_EQ(wall->simpleCollisions.size(), 1u) << "the wall's mirrored view";
    auto record = mover->simpleCollisions.begin()->second;
    // The link to the mirrored record is weak and has to be locked; it must lead to the very
    // object the wall holds, not to an equal copy.
    EXPECT_EQ(record->linkedCollision.lock(), wall->simpleCollisions.begin()->second);
    EXPECT_TRUE(wall->simpleCollisions.begin()->second->otherFromRight);
    const int pressing = delivered;
    // The gap is 200 - 132 = 68 pixels, nine full steps and part of a tenth, which leaves about 20
    // of the 30 steps in contact.
    EXPECT_GT(pressing, 10);
    // The move's hooks of a blocked axis do nothing to the actor or its record.
    const double x = mover->colX, y = mover->colY;
    mover->moveCollideX(record.get(), 7);
    mover->moveCollideY(record.get(), -3);
    EXPECT_EQ(mover->colX, x);
    EXPECT_EQ(mover->colY, y);
    EXPECT_EQ(mover->simpleCollisions.begin()->second, record);
    EXPECT_TRUE(record->thisFromRight);
    // A stationary actor keeps its records; a move away drops them.
    steps(3);
    EXPECT_EQ(delivered, pressing + 3);
    mover->xSpeed = -10;
    steps(2);
    EXPECT_EQ(mover->simpleCollisions.size(), 0u);
    EXPECT_EQ(mover->collisionsCount, 0);
}

TEST_F(SimplePhysicsTest, ASensorResponsePassesThroughAndARunawaySpeedIsCapped) {
    start(true);
    auto wall =
        actor(20, mp::ACTOR_ID, listOf(std::make_shared<mc::Hitbox>(32, 32, 0, 0, true, mp::ACTOR_ID)), 200, 100);
    auto mover =
        actor(21, mp::ACTOR_ID, listOf(std::make_shared<mc::Hitbox>(32, 32, 0, 0, true, mp::ACTOR_ID)), 100, 100);
    // The response table is static and indexed by the two groups, so the entry would leak into
    // later tests if it were not cleared below.
    Collision::collisionResponses[mp::ACTOR_ID][mp::ACTOR_ID] = "sensor";
    std::vector<bool> sensors;
    ++mover->collisionListenerCount;
    mover->collisionListeners.add([&](const Value& v, Actor::CollisionListeners&) {
        sensors.push_back(v.as<Collision>()->thisCollidedWithSensor);
    });
    mover->xSpeed = 70;
    steps(60);
    // Sixty steps of 7 pixels reach 520 when nothing blocks, and 232 is the wall's far edge.
    EXPECT_GT(mover->colX, 232) << "through the wall";
    ASSERT_FALSE(sensors.empty());
    EXPECT_TRUE(sensors.front());
    Collision::collisionResponses.clear();

    // A blocked move of a billion pixels is walked no further than the cap.
    mover->resetReal(116, 116);
    // The last argument asks for a stepped move. The wall starts at x 200, clear of the mover's
    // column from 100 to 132, so the cap alone ends the move and the distance is exact.
    mover->moveActorBy(0, 1e12, false, true);
    EXPECT_EQ(mover->realY, 116 + Actor::MAX_STEPPED_PIXELS);
}

// A move or a place that is not a number of pixels is no move: stepped or
// not, it ends, and the actor stays where it was (a stepped move of NaN once
// never ended; an unstepped one left the position NaN for good).
TEST_F(SimplePhysicsTest, MovesAndPlacesThatAreNotNumbersLeaveTheActorWhereItIs) {
    start(true);
    auto wall =
        actor(20, mp::ACTOR_ID, listOf(std::make_shared<mc::Hitbox>(32, 32, 0, 0, true, mp::ACTOR_ID)), 300, 100);
    auto mover =
        actor(21, mp::ACTOR_ID, listOf(std::make_shared<mc::Hitbox>(32, 32, 0, 0, true, mp::ACTOR_ID)), 100, 100);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(Actor&)> move;
    };
    const Case cases[] = {
        {"stepped towards NaN", [&](Actor& a) { a.moveActorTowards(nan, 100, 10, false, true); }},
        {"towards NaN", [&](Actor& a) { a.moveActorTowards(nan, 100, 10, false, false); }},
        {"stepped NaN pixels towards a point", [&](Actor& a) { a.moveActorTowards(400, 116, nan, false, true); }},
        {"towards infinity", [&](Actor& a) { a.moveActorTowards(inf, 116, 10, true, false); }},
        {"stepped by NaN", [&](Actor& a) { a.moveActorBy(nan, 0, false, true); }},
        {"stepped by infinity", [&](Actor& a) { a.moveActorBy(0, -inf, false, true); }},
        {"by NaN", [&](Actor& a) { a.moveActorBy(0, nan, true, false); }},
        {"by infinity", [&](Actor& a) { a.moveActorBy(inf, 0, false, false); }},
        {"to NaN", [&](Actor& a) { a.moveActorTo(nan, nan, false, true); }},
        {"x NaN", [&](Actor& a) { a.setX(nan); }},
        {"y infinity", [&](Actor& a) { a.setY(-inf, false, true); }},
        {"x and y, one NaN", [&](Actor& a) { a.setXY(150, nan); }},
        {"centre NaN", [&](Actor& a) { a.setXCenter(nan); }},
        {"screen y infinity", [&](Actor& a) { a.setScreenY(inf); }},
        {"location NaN", [&](Actor& a) { a.setLocation(nan, 0); }},
        {"tween to NaN", [&](Actor& a) { a.moveTo(nan, 0, 0.05); }},
        {"tween by infinity", [&](Actor& a) { a.moveBy(0, inf, 0.05); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mover->resetReal(116, 116);
        const double x = mover->realX, y = mover->realY;
        {
            // Lives only for this block. A move that does not end would otherwise hang the run
            // without naming the case.
            Watchdog watchdog(c.name);
            c.move(*mover);
            // Tweens act over later steps, so the engine has to run on before the position is
            // judged.
            steps(10);
        }
        // NaN is unequal to itself, so this also fails for a position that has turned into NaN.
        EXPECT_EQ(mover->realX, x);
        EXPECT_EQ(mover->realY, y);
        EXPECT_TRUE(std::isfinite(mover->colX) && std::isfinite(mover->colY));
    }
    // A number still moves it.
    mover->moveActorBy(10, 0, false, true);
    EXPECT_EQ(mover->realX, 126);
}

// A crowd of masks of every size moving about a tile wall, with actors
// leaving and joining the group and changing size on the way: the group
// walks through the broad phase meet what the walks over the whole group
// meet, step by step, in the same order.
TEST_F(SimplePhysicsTest, TheBroadPhaseMeetsWhatTheWholeGroupWalkMeets) {
    auto run = [this](bool broad) {
        BroadPhase::enabled = broad;
        start(true);
        auto grid = std::make_shared<mc::Grid>(640, 480, 32, 32);
        grid->setRect(9, 3, 1, 8);
        grid->setRect(3, 12, 12, 1);
        engine->mountGridActor(grid);
        // A fixed seed makes the draws repeatable, but only while both runs draw in step. Speeds
        // are redrawn when an actor is stopped, so a single different meeting can shift the later
        // numbers and show up in the rest of the log.
        std::mt19937 rng(11);
        auto uniform = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
        std::vector<std::string> log;
        std::vector<ActorPtr> crowd;
        auto add = [&](int32_t id) {
            double w = std::floor(uniform(4, 40)), h = std::floor(uniform(4, 40));
            // One box across most of the scene, tested by every query.
            if (id == 14) std::tie(w, h) = std::pair{600.0, 160.0};
            std::shared_ptr<mc::Mask> mask;
            // Four kinds by id: a hitbox in a list, a circle in a list, a bare hitbox and no mask.
            switch (id % 4) {
                case 0:
                    mask = listOf(std::make_shared<mc::Hitbox>(int32_t(w), int32_t(h), 0, 0, true, mp::ACTOR_ID));
                    break;
                case 1:
                    mask = listOf(std::make_shared<mc::Circle>(std::min(w, h) / 2, 0, 0, id % 8 != 1, mp::ACTOR_ID));
                    break;
                case 2:
                    mask = std::make_shared<mc::Hitbox>(int32_t(w), int32_t(h), 0, 0, true, mp::ACTOR_ID);
                    break;
                default:
                    break;  // no mask: its box
            }
            auto a = actor(id, mp::ACTOR_ID, std::move(mask), uniform(0, 600), uniform(0, 440), w, h);
            a->xSpeed = uniform(-80, 80);
            a->ySpeed = uniform(-80, 80);
            const int32_t who = id;
            ++a->collisionListenerCount;
            a->collisionListeners.add([&log, who](const Value& v, Actor::CollisionListeners&) {
                auto c = v.as<Collision>();
                auto other = c->otherActor.lock();
                log.push_back(std::to_string(who) + " with " + std::to_string(other ? other->ownerID() : -1) +
                              (c->thisFromLeft ? " L" : "") + (c->thisFromRight ? " R" : "") +
                              (c->thisFromTop ? " T" : "") + (c->thisFromBottom ? " B" : "") +
                              (c->solidCollision ? " solid" : ""));
            });
            // The crowd keeps actors that later leave the group, so they stay in the log and go on
            // asking what they meet.
            crowd.push_back(a);
        };
        for (int32_t id = 10; id < 130; ++id) add(id);
        int32_t next = 130;
        for (int step = 0; step < 120; ++step) {
            log.push_back("step " + std::to_string(step));
            if (step % 15 == 7) {
                // One leaves the group and a new one joins it.
                auto gone = crowd[std::size_t(uniform(0, double(crowd.size())))];
                engine->getGroup(mp::ACTOR_ID)->removeChild(gone.get());
                gone->collidable = false;
                // This may reallocate crowd, so the actor that left is held by a copied pointer
                // and not by a reference into it.
                add(next++);
            }
            if (step % 20 == 3) {
                auto& grown = crowd[std::size_t(uniform(0, double(crowd.size())))];
                grown->cacheWidth += 24;
                // The width is written directly, so this call has to follow for anything working
                // from the earlier box to learn of the change.
                grown->noteBoxChanged();
            }
            steps(1);
            for (const auto& a : crowd) {
                // The first actor met, as a script's overlap test asks it.
                const auto hit = a->collide(mp::ACTOR_ID, a->realX + 2, a->realY);
                log.push_back(std::to_string(a->ID) + " at " + std::to_string(a->colX) + "," + std::to_string(a->colY) +
                              (hit ? " meets " + std::to_string(hit->ID) : ""));
                // Sets blocked actors going again, so that the crowd does not come to rest against
                // walls and neighbours.
                if (a->xSpeed == 0) a->xSpeed = uniform(-80, 80);
                if (a->ySpeed == 0) a->ySpeed = uniform(-80, 80);
            }
        }
        crowd.clear();
        Engine::resetStatics();
        // The switch is static, so it is put back on for the tests that follow.
        BroadPhase::enabled = true;
        return log;
    };
    const auto whole = run(false);
    const auto broad = run(true);
    ASSERT_EQ(broad.size(), whole.size());
    // Stops at the first difference, since later lines may differ merely as its consequence.
    for (std::size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(broad[i], whole[i]) << "line " << i;
    const auto met = std::count_if(whole.begin(), whole.end(),
                                   [](const std::string& l) { return l.find(" solid") != std::string::npos; });
    // Guards against an empty agreement: two runs in which nothing met would also match line for
    // line.
    EXPECT_GT(met, 100) << "the crowd meets itself and the wall";
}

}  // namespace
}  // namespace trelvox::testing
