/*
 * Compiles a small game from JSON sources, starts an engine on it and gives tests direct access to
 * its physics world. SetUp() only prepares the stage, the config defines and the trace capture; a
 * test must call start() before it uses the engine, physics, steps() or world(). Time then moves
 * by direct engine updates and not by stage frames, and TearDown() clears the static state.
 */
#pragma once

// A running engine with a scene of the physics world, built from compiled
// sources, for the tests of the engine's physics and of actors' bodies.
#include <gtest/gtest.h>

#include <cmath>

#include "compiler/CompilerFixture.h"
#include "support/PhysicsOwners.h"
#include "support/TraceCapture.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/EngineListeners.h"
#include "trelvox/engine/EnginePhysics.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/data/Scene.h"

namespace trelvox::testing {

using namespace trelvox::engine;
using compiler::testing::Installed;
using compiler::testing::SourceFolder;
using trelvox::base::Value;
using trelvox::models::actor::Collision;
using trelvox::models::physics::BodyOwner;
using trelvox::models::physics::PhysicsWorld;
namespace mp = trelvox::models::physics;

inline const char* kGame = R"({"initialScene": 0, "groups": [{"id": 4, "name": "Cards"}],
    "collisions": [["Cards", "Actors"], ["Actors", "Terrain"], ["Actors", "Actors"]]})";

// Gravity is zero, so bodies move only when a test makes them. There is one box region and one
// round one, and the floor spans y 400 to 480, the bottom of the scene.
inline const char* kScene = R"({"id": 0, "name": "Start", "size": [640, 480], "gravity": [0, 0],
    "regions": [{"id": 2, "name": "Goal", "x": 10, "y": 20, "box": [64, 32]},
                {"id": 5, "name": "Pit", "x": 100, "y": 100, "radius": 16}],
    "terrainRegions": [{"id": 0, "name": "Floor", "x": 0, "y": 400, "box": [640, 80], "color": "#404040"}],
    "terrain": [{"x": 0, "y": 0, "points": [[0, 0], [64, 0], [64, 16], [0, 16]]}]})";

class EnginePhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the reset and the replacement below, because the defines are static and
        // other tests may rely on them.
        savedDefines_ = Config::defines;
        Config::reset();
        Config::defines = {{"desktop", "1"}};
        stage = std::make_shared<platform::display::Stage>(640, 480);
        traces_ = std::make_unique<TraceCapture>();
    }
    // The engine goes first, while the installed build and the trace capture are still in place.
    void TearDown() override {
        if (Engine::engine) Engine::resetStatics();
        traces_.reset();
        universal.reset();
        installed.reset();
        Universal::engineServices = {};
        Config::defines = savedDefines_;
        Config::reset();
        Collision::resetStatics();
    }
    // The config text is pasted inside an open JSON object, so unless it is empty it must begin
    // with a comma.
    void start(const std::string& scene = kScene, const std::string& config = "", const std::string& game = kGame) {
        // Drops an earlier build first; plain assignment would construct the new one while the old
        // was still installed.
        installed.reset();
        src.write("game.json", game);
        src.write("scenes/start.json", scene);
        installed = std::make_unique<Installed>(src.compile());
        Config::loadFromString(R"({"stageWidth": 640, "stageHeight": 480, "scales": ["1x"], "initSceneID": 0)" +
                               config + "}");
        universal = std::make_shared<Universal>();
        stage->addChild(universal);
        Universal::engineServices = {&clock, &random, "opengl", true};
        universal->preloaderComplete();
        engine = universal->engine().get();
        // A failure here leaves start() only, not the calling test, and physics stays unset.
        ASSERT_TRUE(engine);
        physics = engine->physics.get();
    }
    // Bypasses the clock, so exactly n steps run.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine->update(Engine::STEP_SIZE);
    }
    PhysicsWorld& world() { return *physics->world; }
    // Steps a second while something crosses the region: the region's
    // events, by the ids of whom they name, and whether `who` was ever inside.
    struct Crossing {
        std::vector<std::string> events;
        bool wasInside = false;
    };
    // Runs 100 steps and logs entries such as "enter 7". The position is polled after each step,
    // so being inside is noticed even if no event is sent.
    Crossing cross(Region& region, const BodyOwner* who) {
        Crossing c;
        auto log = [&c](const char* what) {
            return [&c, what](const Value& a, EventListeners&) {
                c.events.push_back(what + std::to_string(a.as<BodyOwner>()->ownerID()));
            };
        };
        region.whenActorEntersListeners.add(log("enter "));
        region.whenActorExitsListeners.add(log("exit "));
        for (int i = 0; i < 100; ++i) {
            steps(1);
            c.wasInside |= region.containsActor(who);
        }
        // The listeners refer to the local result and must not outlive this call. Clearing also
        // drops those a test added to the region itself.
        region.whenActorEntersListeners.clear();
        region.whenActorExitsListeners.clear();
        return c;
    }

    std::map<std::string, std::string> savedDefines_;
    std::unique_ptr<TraceCapture> traces_;
    SourceFolder src;
    std::unique_ptr<Installed> installed;
    platform::system::VirtualClock clock;
    platform::system::Random random{3};
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<Universal> universal;
    // Plain pointers, null until start() sets them; Universal owns the engine, so they are of no
    // use after teardown.
    Engine* engine = nullptr;
    EnginePhysics* physics = nullptr;
};

}  // namespace trelvox::testing
