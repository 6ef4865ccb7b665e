/*
 * Runs a real engine on a 640 by 480 stage under a virtual clock and a seeded random source, so
 * that a frame does exactly what the test's numbers say. A frame advances the clock and sends the
 * stage's enterFrame event; the engine gathers that time, spends it in steps of 10 ms and then
 * draws. Tests read the result from a log of stages, from listener calls and from the engine's
 * static fields. Those statics outlive an engine, so they have to be reset before another one is
 * started and at the end of a test.
 */
#include "trelvox/engine/Engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

#include "support/LoopbackServer.h"
#include "support/TraceCapture.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/Tileset.h"
#include "trelvox/utils/motion/Tween.h"

namespace {

using namespace trelvox::engine;
using platform::display::Stage;
using trelvox::base::ScriptText;
using trelvox::base::Value;
using trelvox::testing::TraceCapture;

// Builds the root, which owns the engine, and keeps a plain pointer to that engine for the tests.
// The clock and the random source are declared before the root, so they outlive the engine that is
// handed pointers to them.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Configuration is static and would carry over into the next test, so the defines are put
        // aside here and restored in TearDown.
        savedDefines_ = Config::defines;
        Config::reset();
        Config::defines = {{"desktop", "1"}};
        // Capturing starts before the configuration is loaded, so traces from loading and from the
        // engine's construction are caught too.
        traces_ = std::make_unique<TraceCapture>();
        Config::loadFromString(config_);
        stage = std::make_shared<Stage>(640, 480);
        start();
    }
    void TearDown() override {
        // A test may have detached the engine already, in which case there is nothing left to
        // reset.
        if (Engine::engine) Engine::resetStatics();
        Universal::engineServices = {};
        Universal::am = nullptr;
        Universal::window = nullptr;
        Config::defines = savedDefines_;
        Config::reset();
    }
    void start() {
        // A test can call this again for a second engine. The old root leaves the stage first, so
        // that the stage drives one root at a time; resetStatics has to be called before.
        if (universal) stage->removeChild(universal);
        universal = std::make_shared<Universal>();
        stage->addChild(universal);
        // The services have to be in place before preloaderComplete, since the engine exists once
        // that call returns.
        Universal::engineServices = {&clock, &random, "opengl"};
        universal->preloaderComplete();
        engine = universal->engine().get();
        // The log is attached after construction, so stages run while the engine was being built
        // are not in it.
        engine->stageLog = &log;
    }
    // Advances the virtual clock and runs the frame the stage would run.
    void frame(double ms) {
        // The clock moves first, because the frame measures its length from the clock's present
        // time.
        clock.advance(ms);
        stage->dispatchEvent("enterFrame");
    }
    int count(EngineStage s) const { return int(std::count(log.begin(), log.end(), s)); }

    const char* config_ = R"({"stageWidth":640,"stageHeight":480,"gameScale":1,"scales":["1x"],"initSceneID":4})";
    std::map<std::string, std::string> savedDefines_;
    std::unique_ptr<TraceCapture> traces_;
    platform::system::VirtualClock clock;
    // A fixed seed makes the shake offsets repeatable, and a test can follow them with a second
    // generator.
    platform::system::Random random{7};
    std::shared_ptr<Stage> stage;
    std::shared_ptr<Universal> universal;
    Engine* engine = nullptr;
    std::vector<EngineStage> log;
};

TEST_F(EngineTest, ConstructionSetsTheStartState) {
    EXPECT_EQ(Engine::engine, engine);
    EXPECT_TRUE(engine->sceneInitialized);
    EXPECT_TRUE(engine->hasScene());
    // Comes from initSceneID in the configuration above.
    EXPECT_EQ(engine->sceneToEnter, 4);
    EXPECT_EQ(Engine::screenWidth, 640);
    EXPECT_EQ(Engine::screenHeight, 480);
    EXPECT_EQ(Engine::screenWidthHalf, 320);
    EXPECT_EQ(Engine::sceneWidth, 640);
    EXPECT_EQ(engine->shakeIntensity, 0.01);
    EXPECT_FALSE(Engine::NO_PHYSICS);
    // Switched off by the engine, on again by the swipe recogniser made on the root.
    EXPECT_TRUE(universal->mouseEnabled());
    EXPECT_FALSE(universal->mouseChildren());
    EXPECT_EQ(Engine::STEP_SIZE, 10);
    EXPECT_EQ(Engine::MS_PER_SEC, 1000);
    EXPECT_EQ(Engine::ITERATIONS, 3);
    EXPECT_EQ(Engine::physicsScale, 10.0);
    EXPECT_EQ(Engine::timeScale, 1.0);
    EXPECT_EQ(Engine::SCALE, 1.0);
    EXPECT_EQ(Engine::IMG_BASE, "1x");
    ASSERT_TRUE(engine->listeners);
    EXPECT_FALSE(engine->listeners->hasKeyPressedListeners);
}

// Children are drawn in index order, so the colour layer lies under everything and the mask layer
// covers the rest. Inserting a layer elsewhere changes what hides what.
TEST_F(EngineTest, DisplayTreeFromTheBottomUp) {
    const auto& c = universal->children();
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0], engine->colorLayer);
    EXPECT_EQ(c[1], engine->master);
    EXPECT_EQ(c[2], engine->hudLayer);
    EXPECT_EQ(c[3], engine->transitionLayer);
    EXPECT_EQ(c[4], engine->debugLayer);
    EXPECT_EQ(c[5], engine->shaderLayer);
    EXPECT_EQ(c[6], universal->maskLayer);
}

// Builds a new engine for each configuration, since these flags are read at construction. Minimal
// physics does not set NO_PHYSICS; simple physics does.
TEST_F(EngineTest, ConfigurationFlagsAtConstruction) {
    struct C {
        const char* json;
        bool noPhysics, debugDraw, fullScreen, stats;
    };
    for (C c : std::vector<C>{
             {R"({"physicsMode":"SIMPLE_PHYSICS"})", true, false, false, false},
             {R"({"physicsMode":"MINIMAL_PHYSICS"})", false, false, false, false},
             {R"({"debugDraw":true})", false, true, false, false},
             {R"({"startInFullScreen":true})", false, false, true, false},
             {R"({"showConsole":true})", false, false, false, true},
         }) {
        SCOPED_TRACE(c.json);
        Engine::resetStatics();
        // Skipping the first character drops the case's opening brace, so its field joins the
        // shared ones: the text ends in "scales":["1x"],"debugDraw":true} and is one object.
        Config::loadFromString(std::string(R"({"stageWidth":640,"stageHeight":480,"scales":["1x"],)") + (c.json + 1));
        start();
        EXPECT_EQ(Engine::NO_PHYSICS, c.noPhysics);
        EXPECT_EQ(Engine::DEBUG_DRAW, c.debugDraw);
        EXPECT_EQ(engine->isFullScreen, c.fullScreen);
        EXPECT_EQ(bool(engine->stats), c.stats);
        if (c.stats) {
            // The stats are a child of the stage and not of the root, so they lie outside the
            // engine's own layers.
            EXPECT_EQ(engine->stats->parent(), stage.get());
        }
    }
}

TEST_F(EngineTest, NoGlContextIsAWarningOnly) {
    TraceCapture t;
    // An empty renderer name stands for a missing GL context. The engine warns and still finishes
    // its start.
    Universal::engineServices = {&clock, &random, ""};
    Engine e(*universal, Universal::engineServices);
    EXPECT_TRUE(t.contains("WARNING: Unexpectedly running without a GL context."));
    EXPECT_TRUE(e.sceneInitialized);
}

// The frame lengths fed in and the state expected after the last of them. The elapsed time is that
// of the last frame, while the total adds up the frames.
struct DeltaCase {
    std::vector<double> deltas;
    int steps;
    double acc;
    double elapsedTime;
    int totalElapsed;
};

TEST_F(EngineTest, FrameDeltasToSteps) {
    // A frame counts for at most 200 ms, and a step runs while more than 10 ms are waiting. So 250
    // becomes 200, which gives 19 steps and leaves 10. In the case 1000 then 5, those 10 and 5
    // make 15: one more step, 5 left, 20 steps in all.
    const std::vector<DeltaCase> cases = {
        {{250}, 19, 10, 200, 200},                              // capped; the 10 left wait for the next frame
        {{25}, 2, 5, 25, 25},           {{10}, 0, 10, 10, 10},  // exactly one step's worth does not step
        {{10, 1}, 1, 1, 1, 11},         {{10, 10}, 1, 10, 10, 20},  {{0}, 0, 0, 0, 0},
        {{200, 200}, 39, 10, 200, 400}, {{1000, 5}, 20, 5, 5, 205},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.deltas));
        // Each case needs a new engine, or the time left waiting by the case before would add to
        // its steps.
        Engine::resetStatics();
        start();
        log.clear();
        for (double d : c.deltas) frame(d);
        EXPECT_EQ(count(EngineStage::Step), c.steps);
        EXPECT_EQ(count(EngineStage::InputUpdate), c.steps);
        // Drawing happens once per frame, even in a frame too short for a step.
        EXPECT_EQ(count(EngineStage::Draw), int(c.deltas.size()));
        EXPECT_EQ(engine->acc, c.acc);
        EXPECT_EQ(Engine::elapsedTime, c.elapsedTime);
        EXPECT_EQ(Engine::totalElapsedTime, c.totalElapsed);
        // The clock's true time is kept even when the frame was capped, so the time above the cap
        // is dropped and not made up later.
        EXPECT_EQ(engine->lastTime, clock.nowMsExact());
    }
}

// The answer comes in on real time, but its callback runs from a frame, so game code never sees it
// between frames.
TEST_F(EngineTest, WebAnswersArriveWithTheFrames) {
    trelvox::testing::LoopbackServer server;
    int answered = 0;
    ASSERT_TRUE(engine->http().get(server.url("/a"), [&](const platform::net::HttpAnswer& a) {
        EXPECT_EQ(a.body, "answer to /a");
        ++answered;
    }));
    while (server.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Gives the answer time to arrive, so that the zero below means it is waiting for a frame and
    // not that it is late.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(answered, 0);
    // The loop waits in real time, because the virtual clock has no influence on the network. The
    // limit keeps a lost answer from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answered == 0 && std::chrono::steady_clock::now() < deadline) {
        frame(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(answered, 1);
}

TEST_F(EngineTest, TotalElapsedTimeWrapsAfterWeeksOfRunning) {
    Engine::totalElapsedTime = std::numeric_limits<int>::max() - 5;
    // The fraction is dropped, so 12 is added. Five bring the count to the largest int, the sixth
    // wraps to the smallest, and six more give the smallest plus 6.
    frame(12.75);
    EXPECT_EQ(Engine::totalElapsedTime, std::numeric_limits<int>::min() + 6);
    frame(3);
    EXPECT_EQ(Engine::totalElapsedTime, std::numeric_limits<int>::min() + 9);
}

// Fixes the whole order of a frame, because stages rely on what earlier ones have done. A new
// stage has to be added to the list at its proper place.
TEST_F(EngineTest, OrderOfTheStagesOfAFrame) {
    // 15 ms give exactly one step, so the stages of a step appear once between the hand-over and
    // the drawing.
    frame(15);
    using S = EngineStage;
    const std::vector<S> expected = {
        S::HandOver,
        S::Step,
        S::Tweens,
        S::PhysicsActiveArea,
        S::MousePosition,
        S::MousePressed,
        S::MouseReleased,
        S::MouseMoved,
        S::TimedTasks,
        S::KeyStates,
        S::UpdateListeners,
        S::PhysicsStep,
        S::Regions,
        S::ClearDisableCollisionList,
        S::ClearCollisionPairs,
        S::AnimationTimers,
        S::Actors,
        S::EndKeyPoll,
        S::DisableCollisions,
        S::AnimatedTiles,
        S::TransitionUpdate,
        S::LayerScroll,
        S::DebugLayer,
        S::ScreenShake,
        S::InputUpdate,
        S::ActorPass,
        S::Draw,
        S::ClearOverlays,
        S::BindTransitionLayer,
        S::ActorDrawing,
        S::TileLayers,
        S::EndTileUpdate,
        S::SceneDrawing,
        S::StringCache,
        S::TransitionDraw,
        S::ShaderCapture,
    };
    // Compared by name, so that a failure prints readable stages instead of numbers.
    std::vector<std::string> got, want;
    for (S s : log) got.push_back(stageName(s));
    for (S s : expected) want.push_back(stageName(s));
    EXPECT_EQ(got, want);
}

TEST_F(EngineTest, UpdateAndDrawListenersSeeTheStepAndTheFrame) {
    std::vector<std::string> calls;
    engine->listeners->whenUpdatedListeners.add(
        [&](double ms, UpdateListeners&) { calls.push_back("update " + std::to_string(int(ms))); });
    engine->listeners->whenDrawingListeners.add([&](const Value&, double x, double y, DrawListeners&) {
        calls.push_back("draw " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    });
    // 35 ms give three steps and leave 5 waiting, and the draw listener runs once after them.
    frame(35);  // three steps of 10 whatever the frame's length
    EXPECT_EQ(calls, (std::vector<std::string>{"update 10", "update 10", "update 10", "draw 0,0"}));
}

TEST_F(EngineTest, WithoutASceneAStepDoesNothing) {
    int updates = 0;
    engine->listeners->whenUpdatedListeners.add([&](double, UpdateListeners&) { ++updates; });
    // The teardown also discards the scene's listeners, so a step that went on after this would
    // reach a null pointer.
    engine->cleanup();
    EXPECT_FALSE(engine->listeners);
    // Called directly, to show that the step itself checks for a scene and does not rely on the
    // frame to do so.
    engine->update(10);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(count(EngineStage::Tweens), 0);
}

TEST_F(EngineTest, ScreenShakeRunsOutOnTheFiftiethStep) {
    // The intensity is a share of the screen size and the length is in seconds, so the timer
    // starts at 500 ms, or 50 steps.
    engine->shakeScreen(0.05, 0.5);
    EXPECT_EQ(engine->shakeTimer, 500);
    int shakingSteps = 0;
    bool moved = false;
    for (int i = 0; i < 60 && engine->isShaking; ++i) {
        engine->update(10);
        if (engine->isShaking) {
            ++shakingSteps;
            // The offset reaches at most the intensity times the screen size: 0.05 * 640 = 32
            // pixels sideways at scale 1.
            EXPECT_LE(std::abs(engine->master->x()), 0.05 * 640 * Engine::SCALE);
            EXPECT_LE(std::abs(engine->master->y()), 0.05 * 480 * Engine::SCALE);
            moved |= engine->master->x() != 0 || engine->master->y() != 0;
        }
    }
    // The fiftieth step brings the timer to zero and ends the shake, so 49 steps finish with it
    // still running.
    EXPECT_EQ(shakingSteps, 49);
    EXPECT_TRUE(moved);
    EXPECT_EQ(engine->shakeTimer, 0);
    // The layer has to return to its origin, or the scene would stay shifted by the last random
    // offset.
    EXPECT_EQ(engine->master->x(), 0);
    EXPECT_EQ(engine->master->y(), 0);
}

TEST_F(EngineTest, ShakeOffsetsFollowTheRandomSource) {
    // Exact to the bit, with the products taken left to right, at a scale
    // and intensities where another grouping rounds differently.
    Engine::SCALE = 1.5;
    for (double intensity : {0.1, 0.3, 0.07}) {
        SCOPED_TRACE(intensity);
        // A second generator with the same seed foretells the engine's numbers. This works only
        // while a step draws two of them, first for x and then for y, and nothing else in the step
        // draws any.
        platform::system::Random expected{7};
        random.seed(7);
        // The shake lasts a second and the loop uses 20 of its 100 steps, so it is still running
        // when the next intensity starts it anew.
        engine->shakeScreen(intensity, 1);
        for (int step = 0; step < 20; ++step) {
            engine->update(10);
            const double r1 = expected.next(), r2 = expected.next();
            const int w = Engine::screenWidth, h = Engine::screenHeight;
            // A random number from 0 to 1 becomes an offset around zero. With 0.75, a width of 640
            // and an intensity of 0.1 it is 96 - 64 = 32, times the scale of 1.5 gives 48.
            EXPECT_EQ(engine->master->x(), (r1 * 2 * w * intensity - w * intensity) * Engine::SCALE) << step;
            EXPECT_EQ(engine->master->y(), (r2 * 2 * h * intensity - h * intensity) * Engine::SCALE) << step;
        }
    }
}

// A transition that records what the engine asks of it.
class FakeTransition : public TransitionPort {
public:
    // The log is held by reference, so that two transitions can write to one list and show their
    // order. The list has to outlive both.
    FakeTransition(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    // Set freely by the tests. Completing does not depend on time here, so a test picks the exact
    // frame in which a transition ends.
    bool active = false, complete = false;
    void start() override {
        log_.push_back(name_ + ".start");
        active = true;
    }
    void deactivate() override {
        log_.push_back(name_ + ".deactivate");
        active = false;
    }
    void cleanup() override { log_.push_back(name_ + ".cleanup"); }
    bool isActive() const override { return active; }
    bool isComplete() const override { return complete; }
    void update(double) override { log_.push_back(name_ + ".update"); }
    void draw() override { log_.push_back(name_ + ".draw"); }
    // Writes no entry, so a call to it does not show in the expected lists.
    void reset() override { complete = false; }
    double getDuration() const override { return 1; }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// Follows a scene change through three frames: still leaving, the hand-over, and the end of the
// enter transition. The hand-over comes before the steps of its frame, so the old scene gets no
// more of them.
TEST_F(EngineTest, HandOverWhenTheLeaveTransitionCompletes) {
    std::vector<std::string> calls;
    auto leave = std::make_shared<FakeTransition>("leave", calls);
    auto enter = std::make_shared<FakeTransition>("enter", calls);
    leave->active = true;
    engine->leave = leave;
    engine->enter = enter;
    // The hand-over reads this to know which scene to load.
    engine->sceneToEnter = 7;
    int oldSceneUpdates = 0;
    engine->listeners->whenUpdatedListeners.add([&](double, UpdateListeners&) { ++oldSceneUpdates; });

    // 15 ms run one step and leave 5 waiting, which lets the frames of 10 ms below make a step
    // each.
    frame(15);  // still leaving: the old scene steps and the leave transition runs
    EXPECT_EQ(oldSceneUpdates, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"leave.update", "leave.draw"}));

    calls.clear();
    leave->complete = true;
    frame(10);
    // The old scene was torn down (fresh lists) and the frame stepped in the new one.
    EXPECT_EQ(oldSceneUpdates, 1);
    // The old picture comes off and the enter transition starts before the leave transition is
    // cleaned up. The enter transition is then updated and drawn in that same frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"leave.deactivate", "enter.start", "leave.cleanup", "enter.update",
                                               "enter.draw"}));
    EXPECT_FALSE(engine->leave);
    EXPECT_TRUE(engine->sceneInitialized);
    // One step before the hand-over and one after it: the 5 ms left over from the old scene count
    // towards the new one.
    EXPECT_EQ(count(EngineStage::Step), 2);

    calls.clear();
    enter->complete = true;
    frame(10);
    // Once complete, the transition is taken down without another update or draw.
    EXPECT_EQ(calls, (std::vector<std::string>{"enter.deactivate", "enter.cleanup"}));
    EXPECT_FALSE(engine->enter);
}

TEST_F(EngineTest, CompletedEnterTransitionIsNotStartedAgain) {
    std::vector<std::string> calls;
    auto leave = std::make_shared<FakeTransition>("leave", calls);
    auto enter = std::make_shared<FakeTransition>("enter", calls);
    leave->complete = true;
    enter->complete = true;
    engine->leave = leave;
    engine->enter = enter;
    // 5 ms are too few for a step, so the calls recorded come from the hand-over alone.
    frame(5);
    // Not started again; the leave transition still comes off the screen,
    // or its last picture would stay over the new scene.
    EXPECT_EQ(calls, (std::vector<std::string>{"leave.deactivate", "leave.cleanup"}));
}

TEST_F(EngineTest, NoSceneAndNoLeaveTransitionEndsTheFrameAfterTheHandOver) {
    engine->sceneInitialized = false;
    frame(50);
    EXPECT_EQ(log, (std::vector<EngineStage>{EngineStage::HandOver}));
    EXPECT_EQ(engine->acc, 50);  // the time waits, it is not lost
}

// A live change reaches Config at once, but the engine takes it over at the start of the next
// frame. Otherwise two steps of one frame could see different screen sizes.
TEST_F(EngineTest, ConfigurationChangesWaitForTheNextFrame) {
    int screenWidthSeenInStep = -1;
    bool reloaded = false;
    engine->listeners->whenUpdatedListeners.add([&](double, UpdateListeners& l) {
        // Loaded once only; loading again in later steps would leave a change pending for good.
        if (!reloaded) {
            reloaded = true;
            Config::loadFromString(R"({"stageWidth":320,"stageHeight":480,"gameScale":1,"scales":["1x"],
                                       "initSceneID":4})",
                                   true);
        }
        // Written in each step, so after the frame it holds what the last step saw.
        screenWidthSeenInStep = Engine::screenWidth;
        (void)l;
    });
    int sizeListeners = 0;
    engine->listeners->screenSizeListeners.add([&](NoArgListeners&) { ++sizeListeners; });
    frame(25);  // two steps: the change lands in the first and must not reach the second
    EXPECT_EQ(screenWidthSeenInStep, 640);
    // Config already has the new width while the engine still works with the old one.
    EXPECT_EQ(Config::stageWidth, 320);
    EXPECT_TRUE(Config::hasPendingChanges());
    EXPECT_EQ(sizeListeners, 0);
    // The 5 ms left over and these 10 give one step, which runs after the change was applied and
    // so sees 320.
    frame(10);
    EXPECT_FALSE(Config::hasPendingChanges());
    EXPECT_EQ(Engine::screenWidth, 320);
    EXPECT_EQ(screenWidthSeenInStep, 320);
    EXPECT_EQ(sizeListeners, 1);
}

TEST_F(EngineTest, GameReloadRetiresTheEngineForTheFrame) {
    std::vector<std::function<void()>> reloadListeners;
    int reloads = 0;
    ApplicationHooks hooks;
    hooks.reloadGame = [&] { ++reloads; };
    hooks.reloadListeners = &reloadListeners;
    Universal::am = &hooks;
    // Sets the starting values without marking a change. The second load, with true, is the live
    // one, and it differs in the physics mode alone.
    Config::loadFromString(R"({"stageWidth":640,"stageHeight":480,"scales":["1x"],"physicsMode":"NORMAL_PHYSICS"})");
    Config::loadFromString(R"({"stageWidth":640,"stageHeight":480,"scales":["1x"],"physicsMode":"SIMPLE_PHYSICS"})",
                           true);
    log.clear();
    frame(20);
    EXPECT_EQ(reloads, 1);
    // The change is handled before the first stage of the frame. Going on afterwards would run an
    // engine that the reload is meant to replace.
    EXPECT_TRUE(log.empty());  // this engine ran nothing more in that frame
}

TEST_F(EngineTest, LiveStatsAndDebugDrawChanges) {
    Config::loadFromString(
        R"({"stageWidth":640,"stageHeight":480,"scales":["1x"],"showConsole":false,"debugDraw":false})");
    Config::loadFromString(
        R"({"stageWidth":640,"stageHeight":480,"scales":["1x"],"showConsole":true,"debugDraw":true})", true);
    EXPECT_FALSE(engine->stats);
    // 1 ms is too short for a step, so the change must have been applied by the frame itself.
    frame(1);
    EXPECT_TRUE(engine->stats);
    EXPECT_TRUE(Engine::DEBUG_DRAW);
}

// Resetting clears the scale and the paddings but leaves inFocus and limitCameraToScene as they
// are. The old engine stays alive through its root, yet the stage no longer reaches it.
TEST_F(EngineTest, ResetStaticsDetachesTheEngine) {
    Engine::inFocus = false;
    Engine::SCALE = 2;
    Engine::paddingLeft = 5;
    Engine::limitCameraToScene = false;
    Engine* old = engine;
    Engine::resetStatics();
    EXPECT_EQ(Engine::engine, nullptr);
    EXPECT_EQ(Engine::SCALE, 1.0);
    EXPECT_EQ(Engine::paddingLeft, 0);
    EXPECT_FALSE(Engine::inFocus);
    EXPECT_FALSE(Engine::limitCameraToScene);
    // Put back by hand, since resetStatics does not touch these two and the next test would
    // inherit them.
    Engine::inFocus = true;
    Engine::limitCameraToScene = true;
    log.clear();
    frame(50);
    EXPECT_TRUE(log.empty());  // the stage no longer drives it
    // The old engine gathered no time either, so it did not even begin a frame.
    EXPECT_EQ(old->acc, 0);
}

// What the data reads of the running engine, and what it tells it back.
TEST_F(EngineTest, LoadingReadsTheEngineSettingsAndTilesetReloadsRedrawTheTiles) {
    Engine::SCALE = 1.5;
    Engine::IMG_BASE = "1.5x";
    Engine::physicsScale = 20;
    Engine::screenWidth = 320;
    Config::disposeImages = true;
    // Taken from the engine's statics and from Config at the time of the call. Values set earlier
    // in the test therefore show up without any further loading.
    trelvox::models::LoadSettings s = trelvox::models::LoadSettings::current();
    EXPECT_EQ(s.assetScale, 1.5);
    EXPECT_EQ(s.imgBase, "1.5x");
    EXPECT_EQ(s.physicsScale, 20);
    EXPECT_FALSE(s.noPhysics);
    EXPECT_TRUE(s.disposeImages);
    EXPECT_EQ(s.screenWidth, 320);
    EXPECT_EQ(s.screenHeight, 480);
    Config::disposeImages = false;

    // An empty source: no image can be found, and the reload still has to tell the engine that its
    // tiles changed.
    trelvox::models::GameAssets::setSource(std::make_shared<platform::assets::MemoryAssetSource>());
    trelvox::models::scene::Tileset tileset(9, 0, "Ground", 1, 1, 8, 8, false, {});
    EXPECT_FALSE(engine->tileUpdated);
    tileset.reloadGraphics(-1);
    EXPECT_TRUE(engine->tileUpdated);
    frame(20);
    EXPECT_FALSE(engine->tileUpdated) << "the drawing pass has redrawn them";

    Engine* old = engine;
    Engine::resetStatics();
    // The listener list is static and outlives the engine. An entry left in it would call into an
    // engine that is no longer in use.
    tileset.reloadGraphics(-1);
    EXPECT_FALSE(old->tileUpdated) << "a detached engine no longer listens";
    EXPECT_TRUE(trelvox::models::scene::Tileset::reloadListeners.empty());
    trelvox::models::GameAssets::setSource(nullptr);
}

// ---- listener runners ----

TEST_F(EngineTest, RunnersTraceTextsAtTheirOwnPosition) {
    TraceCapture t;
    NoArgListeners l0;
    // An empty callable is traced as a null function pointer and the walk goes on, so the listener
    // after it still runs.
    l0.add(NoArgListeners::Callable{});  // a null entry
    int after = 0;
    l0.add([&](NoArgListeners&) { ++after; });
    Engine::invokeListeners(l0);
    EXPECT_EQ(after, 1);

    UpdateListeners l1;
    // A ScriptText thrown by a listener is caught by the runner and traced. The counter behind it
    // shows that the walk went on to the next entry.
    l1.add([](double, UpdateListeners&) { throw ScriptText("one"); });
    l1.add([&](double, UpdateListeners&) { ++after; });
    Engine::invokeListeners2(l1, 10.0);
    EXPECT_EQ(after, 2);

    KeyStateListeners l2;
    l2.add([](bool, bool, KeyStateListeners&) { throw ScriptText("two"); });
    Engine::invokeListeners3(l2, true, false);

    DrawListeners l3;
    l3.add([](const Value&, double, double, DrawListeners&) { throw ScriptText("three"); });
    Engine::invokeListeners4(l3, Value(), 0.0, 0.0);

    trelvox::base::ListenerList<int, int, int, int> l4;
    l4.add([](int, int, int, int, auto&) { throw ScriptText("four"); });
    Engine::invokeListeners5(l4, 1, 2, 3, 4);

    PositionListeners l5;
    l5.add([](const Value&, bool, bool, bool, bool, PositionListeners&) { throw ScriptText("five"); });
    Engine::invokeListeners6(l5, Value(), true, false, true, false);

    // Builds the trace line a runner should write, from the position the engine keeps for it, so
    // that moving the code does not break the test.
    auto at = [](int n, const std::string& msg) {
        auto site = Engine::invokeSite(n);
        return std::string(trelvox::base::traceFileName(site.file)) + ":" + std::to_string(site.line) + ": " + msg;
    };
    EXPECT_EQ(t.lines(), (std::vector<std::string>{at(0, "Null Function Pointer"), at(1, "one"), at(2, "two"),
                                                   at(3, "three"), at(4, "four"), at(5, "five")}));
    std::set<int> lines;
    for (int n = 0; n < 6; ++n) lines.insert(Engine::invokeSite(n).line);
    // Six different lines show that no two runners report from a shared place, which keeps a trace
    // traceable to its runner.
    EXPECT_EQ(lines.size(), 6u);
}

// A ScriptText is an error the runners absorb. Anything else is let through, ending the walk, the
// step and the frame before drawing.
TEST_F(EngineTest, OtherErrorsLeaveTheWalkAndTheFrame) {
    int behind = 0;
    engine->listeners->whenUpdatedListeners.add([](double, UpdateListeners&) { throw std::logic_error("boom"); });
    engine->listeners->whenUpdatedListeners.add([&](double, UpdateListeners&) { ++behind; });
    clock.advance(15);
    // Called directly, so that the exception comes straight out of the engine and not through the
    // stage's dispatch.
    EXPECT_THROW(engine->onUpdate(), std::logic_error);
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(count(EngineStage::Draw), 0);
}

TEST_F(EngineTest, ATextThrownInAStepIsTracedAndTheStepGoesOn) {
    TraceCapture t;
    std::vector<std::string> calls;
    auto& l = engine->listeners->whenUpdatedListeners;
    l.add([&](double, UpdateListeners& list) {
        calls.push_back("a");
        // Removes the entry before throwing, so the runner has to handle a shortened list and an
        // error in the same call.
        list.removeCurrent();
        throw ScriptText("gone");
    });
    l.add([&](double, UpdateListeners&) { calls.push_back("b"); });
    l.add([&](double, UpdateListeners&) { calls.push_back("c"); });
    frame(15);
    // Removed itself and threw: the walk advanced by one, so "b" (moved into its place) waits.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    auto site = Engine::invokeSite(1);
    EXPECT_EQ(t.lines(), (std::vector<std::string>{std::string(trelvox::base::traceFileName(site.file)) + ":" +
                                                   std::to_string(site.line) + ": gone"}));
    // The step was carried on to its end in spite of the error.
    EXPECT_EQ(count(EngineStage::ScreenShake), 1);
}

TEST(SceneListenersTable, KeyedTablesAndTheirKeys) {
    SceneListeners s;
    int hits = 0;
    // Asking for the list of one pair makes entries for both keys, 5 and 1000003, and the listener
    // goes into the list under the first of them.
    s.collisionList(5, groupKey(3)).add([&](const Value&, EventListeners&) { ++hits; });
    ASSERT_EQ(s.collisionListeners.size(), 2u);
    EXPECT_EQ(s.collisionListeners.keyAt(0), 5);
    EXPECT_EQ(s.collisionListeners.keyAt(1), 1000003);
    EXPECT_TRUE(s.collisionListeners.find(5)->find(1000003));
    // The second key has a table but no lists in it, so code that walks the outer table has to
    // accept empty inner ones.
    EXPECT_TRUE(s.collisionListeners.find(1000003)->empty());
    Engine::invokeListeners2(*s.collisionListeners.find(5)->find(1000003), Value());
    EXPECT_EQ(hits, 1);

    EXPECT_FALSE(s.hasKeyPressedListeners);
    EXPECT_EQ(s.whenKeyPressedListeners.find("up"), nullptr);  // looking up makes no entry
    EXPECT_EQ(s.whenKeyPressedListeners.size(), 0u);
    // Asking for a list creates it and sets the flag, while the lookup above did neither.
    s.keyStateList("up");
    s.keyStateList("down");
    // A repeated key gives the list that already exists, so there are two entries, in the order
    // they were first asked for.
    s.keyStateList("up");
    EXPECT_TRUE(s.hasKeyPressedListeners);
    ASSERT_EQ(s.whenKeyPressedListeners.size(), 2u);
    EXPECT_EQ(s.whenKeyPressedListeners.keyAt(0), "up");
    EXPECT_EQ(s.whenKeyPressedListeners.keyAt(1), "down");
}

}  // namespace

namespace {

using namespace trelvox::engine;

TEST_F(EngineTest, TweensAdvanceByTheStepLength) {
    // A tween that does nothing but run for 25 ms.
    auto timer = trelvox::utils::motion::TweenManager::timer(25);
    frame(25);  // two steps: 20 of the 25 ms
    EXPECT_TRUE(timer->active);
    // The 5 ms left over and these 10 give a third step, which brings the timer to 30 of its 25 ms
    // and ends it.
    frame(10);
    EXPECT_FALSE(timer->active);
}

}  // namespace

namespace {

// Checks the two areas worked out from the camera: the one for drawing, in scene units, and the
// one for physics, in world units at ten to one.
TEST_F(EngineTest, OnScreenTestAndPhysicsActiveArea) {
    Engine::SCALE = 2;
    Engine::cameraX = 200;  // display units: 100 scene units
    Engine::cameraY = 0;
    Engine::paddingLeft = 10;
    Engine::paddingRight = 20;
    Engine::paddingTop = 0;
    Engine::paddingBottom = 5;
    // View plus paddings: x from 90 to 760, y from 0 to 485 (scene units).
    struct C {
        double x, y, w, h;
        bool on;
    };
    // The camera is at 200 / 2 = 100 scene units. The left limit is 100 - 10 = 90 and counts as on
    // screen; the right limit is 100 + 640 + 20 = 760 and does not. A box without size still
    // counts when it lies inside.
    for (C c : std::vector<C>{{80, 10, 10, 10, true},  // right edge exactly on the left limit
                              {79, 10, 10, 10, false},
                              {760, 10, 10, 10, false},  // left edge exactly on the right limit
                              {759.5, 10, 10, 10, true},
                              {100, -10, 10, 10, true},  // bottom edge on the top limit
                              {100, 485, 10, 10, false},
                              {100, 484, 0, 0, true}}) {
        EXPECT_EQ(Engine::boxOnScreen(c.x, c.y, c.w, c.h), c.on) << c.x << "," << c.y;
    }
    Engine::PhysicsBox b = Engine::physicsActiveArea();
    // 90 / 10 = 9 on the left, and a width of 640 + 10 + 20 = 670 pixels adds 67. The lower bound
    // is (480 + 5) / 10 = 48.5.
    EXPECT_DOUBLE_EQ(b.lowerX, 9.0);
    EXPECT_DOUBLE_EQ(b.lowerY, 0.0);
    EXPECT_DOUBLE_EQ(b.upperX, 9.0 + 67.0);
    EXPECT_DOUBLE_EQ(b.upperY, 48.5);

    // A screen as wide as the integer range, plus paddings, does not overflow.
    Engine::SCALE = 1;
    Engine::cameraX = 0;
    Engine::screenWidth = std::numeric_limits<int>::max();
    Engine::paddingLeft = 0;
    Engine::paddingRight = 10;
    b = Engine::physicsActiveArea();
    // The sum is made in double. As an int, adding the 10 of padding would go past the largest
    // value.
    EXPECT_EQ(b.upperX, (double(std::numeric_limits<int>::max()) + 10) / 10);
}

}  // namespace
