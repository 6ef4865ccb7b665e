// The back-and-forth movers on running actors: the range set around the
// starting centre, the turns past its limits, the turn at a wall, and a
// disabled mover that lets its actor drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/Scripts.h"
#include "game/scripts/presentation/BackAndForth.h"
#include "support/ScriptEngine.h"

namespace {

using game::scripts::BackAndForth;
using trelvox::base::Value;
using trelvox::behavior::ClassRegistry;
using trelvox::engine::ActorPtr;
using trelvox::testing::ScriptEngine;

constexpr const char* kMovers = R"({"behaviors": [
  {"id": 86, "name": "Back and Forth Horizontally", "class": "scripts.Design_86_86_BackandForthHorizontally",
   "type": "actor", "attributes": [
    {"id": 1, "name": "Speed", "type": "number"}, {"id": 2, "name": "Actor", "type": "actor"},
    {"id": 3, "name": "Distance Left", "type": "number"}, {"id": 4, "name": "Distance Right", "type": "number"},
    {"id": 5, "name": "Initial Direction", "type": "number"},
    {"id": 6, "name": "Change Direction on Collision", "type": "boolean"}]},
  {"id": 53, "name": "Back and Forth Vertically", "class": "scripts.Design_53_53_BackandForthVertically",
   "type": "actor", "attributes": [
    {"id": 1, "name": "Speed", "type": "number"}, {"id": 2, "name": "Actor", "type": "actor"},
    {"id": 3, "name": "Distance Up", "type": "number"}, {"id": 4, "name": "Distance Down", "type": "number"},
    {"id": 5, "name": "Initial Direction", "type": "number"}]}]})";

// A simple-mode floater and sinker moving a pixel a step over a range of
// 10 before and 20 after their start; a rigid-body ball with a range of 100
// to its right and a wall 30 pixels away.
constexpr const char* kMovingTypes = R"({"actorTypes": [
  {"id": 40, "name": "Floater", "physics": "simple", "sprite": 30, "behaviors": [
    {"behavior": "Back and Forth Horizontally",
     "values": {"Speed": 10, "Distance Left": 10, "Distance Right": 20, "Initial Direction": 1}}]},
  {"id": 41, "name": "Sinker", "physics": "simple", "sprite": 30, "behaviors": [
    {"behavior": "Back and Forth Vertically",
     "values": {"Speed": 10, "Distance Up": 10, "Distance Down": 20, "Initial Direction": 1}}]},
  {"id": 42, "name": "Ball", "physics": "normal", "body": {"type": "dynamic", "ignoreGravity": true,
   "fixedRotation": true},
   "sprite": {"id": 31, "animations": [{"id": 0, "name": "idle", "image": "../art/red-{scale}.png",
                                        "shapes": [{"box": [0, 0, 8, 8]}]}]},
   "behaviors": [{"behavior": "Back and Forth Horizontally",
     "values": {"Speed": 10, "Distance Left": 10, "Distance Right": 100, "Initial Direction": 1}}]},
  {"id": 43, "name": "Wall", "physics": "normal", "body": {"type": "static"}, "sprite": 31}
]})";

class BackAndForthTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::registerScripts(ClassRegistry::scripts());
        s.src.write("behaviors/movers.json", kMovers);
        s.src.write("resources/movers.json", kMovingTypes);
        s.src.write("game.json", R"({"initialScene": 0, "collisions": [["Actors", "Actors"]]})");
    }
    std::shared_ptr<BackAndForth> mover(int id, const std::string& name) {
        return s.actorScript<BackAndForth>(*s.engine->getActor(id), name);
    }
    // How often the values turn from growing to shrinking or back.
    static int turns(const std::vector<double>& v) {
        int n = 0;
        for (std::size_t i = 2; i < v.size(); ++i)
            if ((v[i] - v[i - 1]) * (v[i - 1] - v[i - 2]) < 0) ++n;
        return n;
    }

    ScriptEngine s;
};

TEST_F(BackAndForthTest, EachAxisTurnsOnceItsCentrePassedALimit) {
    s.sceneWithActors(R"([{"id": 1, "type": "Floater", "x": 20, "y": 10}, {"id": 2, "type": "Sinker", "x": 40}])");
    s.start();
    EXPECT_EQ(s.failures(), std::vector<std::string>{});
    struct Axis {
        const char* name;
        int actor;
        const char* behavior;
        double startCentre;
        std::function<double(const trelvox::engine::Actor&)> centre;
    };
    const Axis axes[] = {
        {"horizontal", 1, "Back and Forth Horizontally", 24, [](const auto& a) { return a.getXCenter(); }},
        {"vertical", 2, "Back and Forth Vertically", 4, [](const auto& a) { return a.getYCenter(); }},
    };
    for (const Axis& axis : axes) {
        auto m = mover(axis.actor, axis.behavior);
        ASSERT_TRUE(m) << axis.name;
        EXPECT_EQ(m->_Start, axis.startCentre - 10) << axis.name;
        EXPECT_EQ(m->_End, axis.startCentre + 20) << axis.name;
        EXPECT_TRUE(m->actor->alwaysSimulates()) << axis.name;
    }
    std::vector<double> path[2];
    for (int i = 0; i < 300; ++i) {
        s.step();
        for (int k = 0; k < 2; ++k) path[k].push_back(axes[k].centre(*s.engine->getActor(axes[k].actor)));
    }
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(axes[k].name);
        const std::vector<double>& p = path[k];
        const double start = axes[k].startCentre - 10, end = axes[k].startCentre + 20;
        // A pixel a step: past the end after 21 steps, turned there and back.
        EXPECT_EQ(p[20], end + 1);
        EXPECT_EQ(p[21], end);
        EXPECT_EQ(*std::max_element(p.begin(), p.end()), end + 1) << "one step of overshoot";
        EXPECT_EQ(*std::min_element(p.begin(), p.end()), start - 1);
        // 30 pixels and the two overshoots each way: a turn every 32 steps.
        EXPECT_EQ(turns(p), 9);
    }
}

TEST_F(BackAndForthTest, ADisabledMoverLetsItsActorDriftAndKeepsItsRange) {
    s.sceneWithActors(R"([{"id": 1, "type": "Floater", "x": 20, "y": 10}])");
    s.start();
    ActorPtr a = s.engine->getActor(1);
    a->disableBehavior("Back and Forth Horizontally");
    s.step(40);
    EXPECT_EQ(a->getXCenter(), 24 + 40) << "no turn at the end";
    a->enableBehavior("Back and Forth Horizontally");
    s.step();
    EXPECT_EQ(a->getXVelocity(), -10) << "sent back towards the old range";
    EXPECT_EQ(mover(1, "Back and Forth Horizontally")->_End, 44);
}

TEST_F(BackAndForthTest, TheBallTurnsAtAWallBeforeItsLimit) {
    s.sceneWithActors(R"([{"id": 1, "type": "Ball", "x": 0, "y": 20}, {"id": 2, "type": "Wall", "x": 30, "y": 20}])");
    s.start();
    EXPECT_EQ(s.failures(), std::vector<std::string>{});
    ActorPtr ball = s.engine->getActor(1);
    ASSERT_TRUE(ball->onBody());
    std::vector<double> path;
    int turnsAtTheWall = 0;
    for (int i = 0; i < 300; ++i) {
        const double before = ball->getXVelocity();
        s.step();
        path.push_back(ball->getXCenter());
        if (before > 0 && ball->getXVelocity() < 0) ++turnsAtTheWall;
    }
    const double wallLeft = 30;
    EXPECT_LE(*std::max_element(path.begin(), path.end()), wallLeft - 4 + 1) << "never through the wall";
    EXPECT_GE(*std::min_element(path.begin(), path.end()), 4 - 10 - 1.5) << "turned again at its start";
    // A leg of some 32 pixels at a pixel a step: 300 steps hold four or five round trips.
    EXPECT_GE(turnsAtTheWall, 4);
    EXPECT_LE(turnsAtTheWall, 5);
    // Without the turn on contact the ball stays pressed against the wall.
    mover(1, "Back and Forth Horizontally")->_ChangeDirectiononCollision = false;
    ball->setXVelocity(10);
    path.clear();
    for (int i = 0; i < 100; ++i) {
        s.step();
        path.push_back(ball->getXCenter());
    }
    EXPECT_NEAR(path.back(), wallLeft - 4, 1) << "against the wall";
}

}  // namespace
