// Switching scenes through transitions, pausing and focus, on an engine
// without data (every scene id but -1 is an empty scene).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/EngineHarness.h"
#include "support/TraceCapture.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/transitions/FadeTransitions.h"

namespace {

using namespace trelvox::engine;
using trelvox::engine::graphics::transitions::FadeInTransition;
using trelvox::engine::graphics::transitions::FadeOutTransition;
using trelvox::engine::graphics::transitions::Transition;
using trelvox::testing::EngineHarness;
using trelvox::testing::TraceCapture;

// Each test begins in scene 1, so a loaded id of 1 means that no hand-over has happened yet.
constexpr const char* kConfig = R"({"stageWidth":64,"stageHeight":48,"gameScale":1,"scales":["1x"],"initSceneID":1})";

// A transition over as soon as it starts, whose cleanup runs a hook.
class HookedTransition : public Transition {
public:
    using Transition::Transition;
    // May stay empty. Calling an empty function object would throw, so cleanup checks it first.
    std::function<void()> onCleanup;
    // Being over before the first step, it lets the next frame go straight to the hand-over, where
    // cleanup runs the hook in the middle of the teardown.
    void start() override {
        active = true;
        stop();
    }
    void cleanup() override {
        if (onCleanup) onCleanup();
    }
};

class SceneSwitchTest : public ::testing::Test {
public:
    SceneSwitchTest() : harness(kConfig, 64, 48) {}
    // Starts without data. The engine belongs to the harness, and a test that starts it again must
    // take the new pointer.
    void SetUp() override { engine = &harness.start(false); }
    // One frame of one 10 ms step (the clock moves a little more than a step).
    void frame(int frames = 1) {
        // Each frame is its own event after its own advance. One long advance would not be the
        // same, as the hand-over takes place between frames.
        for (int i = 0; i < frames; ++i) {
            harness.clock.advance(11);
            harness.stage->dispatchEvent("enterFrame");
        }
    }

    // Declared before the harness, so it is there before the harness is made and until after it is
    // gone.
    TraceCapture traces;
    EngineHarness harness;
    Engine* engine = nullptr;
};

TEST_F(SceneSwitchTest, PlainSwitchHandsOverAtTheNextFrame) {
    int oldSceneSteps = 0;
    // Counts the old scene's steps and switches from inside one. The switch has to wait for the
    // next frame, or the scene would be torn down under the listener that is running.
    engine->listeners->whenUpdatedListeners.add([&](double, UpdateListeners&) {
        ++oldSceneSteps;
        engine->switchScene(5);
    });
    frame();
    EXPECT_TRUE(traces.contains("Switching to scene 5"));
    EXPECT_EQ(engine->loadedSceneID(), 1);
    EXPECT_TRUE(engine->isTransitioning());  // the plain leave transition counts until the hand-over
    frame();
    EXPECT_EQ(engine->loadedSceneID(), 5);
    EXPECT_FALSE(engine->isTransitioning());
    // The second frame hands over before it steps, so the old scene gets no further step.
    EXPECT_EQ(oldSceneSteps, 1);
}

TEST_F(SceneSwitchTest, NextSceneIsEnteredAfterTheLeaveTransitionAndBeforeTheEnterOne) {
    // A duration is in seconds: 0.05 is 50 ms, or five steps of 10 ms.
    auto out = std::make_shared<FadeOutTransition>(0.05);
    auto in = std::make_shared<FadeInTransition>(0.05);
    engine->switchScene(2, out, in);
    EXPECT_TRUE(engine->isTransitioningOut());
    // Five steps of the fade-out on the old scene; it completes in the fifth.
    frame(5);
    EXPECT_TRUE(out->isComplete());
    EXPECT_EQ(engine->loadedSceneID(), 1);
    EXPECT_FALSE(in->isActive());
    // The sixth frame does the hand-over: it loads scene 2, ends the fade-out and starts the
    // fade-in.
    frame();
    EXPECT_EQ(engine->loadedSceneID(), 2);
    EXPECT_FALSE(out->isActive());
    EXPECT_TRUE(in->isActive());
    EXPECT_FALSE(engine->isTransitioningOut());
    EXPECT_TRUE(engine->isTransitioning());
    // The fade-in's cover is the only thing left on the transition layer.
    EXPECT_EQ(engine->transitionLayer->numChildren(), 1);
    frame(5);
    EXPECT_TRUE(in->isComplete());
    // One more frame after the fade-in is complete, in which the engine lets go of it and its
    // cover leaves the layer.
    frame();
    EXPECT_FALSE(engine->enter);
    EXPECT_EQ(engine->transitionLayer->numChildren(), 0);
}

// What a switchScene call does in each state of the engine.
TEST_F(SceneSwitchTest, SwitchCallsByState) {
    // Each case first asks for another scene or pauses where its state needs that, then asks for
    // 9. Ending in 3 means the second request was dropped, not kept for later.
    struct Case {
        const char* state;
        // Brings the engine into the state and makes the call (to scene 9).
        std::function<void(SceneSwitchTest&)> setUpAndCall;
        int sceneAfterwards;  // once every transition has run out
        bool traced;          // "Switching to scene 9" was written
    };
    // The lambdas take the fixture as an argument and capture nothing from the test, so each works
    // on the engine started for its own case.
    const std::vector<Case> cases = {
        {"running", [](SceneSwitchTest& t) { t.engine->switchScene(9); }, 9, true},
        {"paused",
         [](SceneSwitchTest& t) {
             // Pausing does not hold up a switch: the hand-over still happens in the frames that
             // follow.
             t.engine->pause();
             t.engine->switchScene(9);
         },
         9, true},
        {"leaving",
         [](SceneSwitchTest& t) {
             t.engine->switchScene(3, std::make_shared<FadeOutTransition>(0.05));
             // One of the five fade-out steps has run, so the call comes in the middle of the
             // leave transition.
             t.frame();
             t.engine->switchScene(9);
         },
         3, false},
        {"leaving, before the plain leave transition's hand-over",
         [](SceneSwitchTest& t) {
             // No frame passes between the two calls. The plain leave transition has no length,
             // yet the first call already wins.
             t.engine->switchScene(3);
             t.engine->switchScene(9);
         },
         3, false},
        {"entering",
         [](SceneSwitchTest& t) {
             t.engine->switchScene(3, nullptr, std::make_shared<FadeInTransition>(0.05));
             // The first frame hands over and starts the fade-in; after the second it is still
             // running and blocks the call.
             t.frame(2);
             t.engine->switchScene(9);
         },
         3, false},
        {"after the enter transition was retired",
         [](SceneSwitchTest& t) {
             t.engine->switchScene(3, nullptr, std::make_shared<FadeInTransition>(0.03));
             // Six frames are enough for the hand-over, the three steps of the fade-in and its
             // removal, after which a switch is accepted again.
             t.frame(6);
             t.engine->switchScene(9);
         },
         9, true},
        {"tearing down, with an enter transition started",
         [](SceneSwitchTest& t) {
             // Short but not zero: a transition of length zero would be replaced by a plain one
             // and the hook would not run.
             auto out = std::make_shared<HookedTransition>(0.0001);
             // Captures the fixture and not the transition, which would otherwise hold a pointer
             // to itself and not be freed.
             out->onCleanup = [&t] { t.engine->switchScene(9); };
             t.engine->switchScene(3, out, std::make_shared<FadeInTransition>(0.05));
         },
         3, false},
        {"tearing down, with the plain enter transition",
         [](SceneSwitchTest& t) {
             auto out = std::make_shared<HookedTransition>(0.0001);
             out->onCleanup = [&t] { t.engine->switchScene(9); };
             // With no real enter transition to protect, the call from the teardown goes through,
             // and the game passes by 3 to end in 9.
             t.engine->switchScene(3, out);
         },
         9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        engine = &harness.start(false);
        // The flag is static and the paused case sets it, so it is cleared for each new engine.
        Engine::paused = false;
        c.setUpAndCall(*this);
        // More frames than the longest case needs, which is a five-step fade and its hand-over.
        frame(12);
        EXPECT_EQ(engine->loadedSceneID(), c.sceneAfterwards);
        EXPECT_EQ(traces.contains("Switching to scene 9"), c.traced);
        EXPECT_FALSE(engine->isTransitioning());
        // Without this, a message from one case would count as written in the next.
        traces.clear();
    }
}

TEST_F(SceneSwitchTest, ReusedTransitionObjects) {
    auto out = std::make_shared<FadeOutTransition>(0.02);
    auto in = std::make_shared<FadeInTransition>(0.02);
    engine->switchScene(2, out, in);
    // Enough for two steps of fade-out, the hand-over, two steps of fade-in and its removal, so
    // both objects are finished.
    frame(8);
    ASSERT_EQ(engine->loadedSceneID(), 2);
    ASSERT_FALSE(engine->isTransitioning());
    // The finished leave transition is reset and plays again; the finished
    // enter one is not started, and the new scene shows at once.
    engine->switchScene(3, out, in);
    EXPECT_FALSE(out->isComplete());
    EXPECT_TRUE(out->isActive());
    // Two steps of the replayed fade-out and the frame that hands over.
    frame(3);
    EXPECT_EQ(engine->loadedSceneID(), 3);
    EXPECT_FALSE(in->isActive());
    EXPECT_EQ(engine->transitionLayer->numChildren(), 0);
}

TEST_F(SceneSwitchTest, ZeroLengthTransitionsArePlainOnes) {
    auto out = std::make_shared<FadeOutTransition>(0);
    auto in = std::make_shared<FadeInTransition>(0);
    engine->switchScene(2, out, in);
    // The engine puts its own objects in place of the given ones. Its leave transition is complete
    // at once, so a single frame brings the next scene.
    EXPECT_NE(engine->leave, out);
    EXPECT_EQ(engine->leave->getDuration(), 0);
    EXPECT_TRUE(engine->leave->isComplete());
    EXPECT_NE(engine->enter, in);
    // The plain enter transition has a length of 1 but is not started, so it does not count as
    // transitioning.
    EXPECT_EQ(engine->enter->getDuration(), 1);
    frame();
    EXPECT_EQ(engine->loadedSceneID(), 2);
    // The plain enter transition never runs.
    EXPECT_FALSE(engine->enter->isActive());
    EXPECT_FALSE(engine->isTransitioning());
}

TEST_F(SceneSwitchTest, EnterSceneSkipsTheWait) {
    auto in = std::make_shared<FadeInTransition>(0.05);
    // A fade-out of one second would take a hundred steps. No frame is run here, so the hand-over
    // comes from enterScene alone.
    engine->switchScene(4, std::make_shared<FadeOutTransition>(1), in);
    engine->enterScene();
    EXPECT_EQ(engine->loadedSceneID(), 4);
    EXPECT_TRUE(in->isActive());
    EXPECT_FALSE(engine->leave);
}

TEST_F(SceneSwitchTest, PauseIsRefusedWhileTransitioning) {
    std::vector<bool> heard;
    // A refused pause must not reach the listeners, since they would then wait for an unpause that
    // does not come.
    engine->listeners->whenPausedListeners.add([&](bool p, BoolListeners&) { heard.push_back(p); });
    engine->switchScene(2, std::make_shared<FadeOutTransition>(0.05));
    engine->pause();
    EXPECT_FALSE(Engine::isPaused());
    EXPECT_TRUE(traces.contains("Cannot pause while scene is transitioning."));
    EXPECT_TRUE(heard.empty());
    frame(8);
    // Added again because the first listener went with the old scene. Had it stayed, each change
    // would be heard twice and the list would hold four entries.
    engine->listeners->whenPausedListeners.add([&](bool p, BoolListeners&) { heard.push_back(p); });
    engine->pause();
    EXPECT_TRUE(Engine::isPaused());
    engine->unpause();
    EXPECT_FALSE(Engine::isPaused());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(SceneSwitchTest, FocusListenersHearEachChangeOnce) {
    std::vector<bool> heard;
    engine->listeners->whenFocusChangedListeners.add([&](bool lost, BoolListeners&) { heard.push_back(lost); });
    harness.stage->dispatchEvent("deactivate");
    // The repeated event changes nothing, so the listeners are not called for it; four events give
    // two entries, true for lost and false for regained.
    harness.stage->dispatchEvent("deactivate");
    EXPECT_FALSE(Engine::inFocus);
    harness.stage->dispatchEvent("activate");
    harness.stage->dispatchEvent("activate");
    EXPECT_TRUE(Engine::inFocus);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Engine::isPaused());  // focus does not pause
}

}  // namespace
