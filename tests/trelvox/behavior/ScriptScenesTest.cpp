// The scripting API's scenes, transitions, game state, screen and chance.
#include <gtest/gtest.h>

#include <set>

#include "support/ScriptEngine.h"
#include "trelvox/engine/graphics/transitions/CircleTransitions.h"
#include "trelvox/engine/graphics/transitions/CoverTransitions.h"
#include "trelvox/engine/graphics/transitions/FadeTransitions.h"
#include "trelvox/engine/graphics/transitions/PixelizeTransition.h"
#include "trelvox/engine/graphics/transitions/SlideTransition.h"

namespace {

namespace tr = trelvox::engine::graphics::transitions;
using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::Engine;
using trelvox::testing::ScriptEngine;

// Runs scene switches, transitions, pausing, shaking and random numbers through the script
// functions and checks the engine's state after them. The fixture writes a second scene beside the
// start scene, so a switch has somewhere to go. A switch takes effect over the following frames,
// so the tests run one frame when no transition was given and call settle when one was. The random
// functions need no engine and are checked by drawing many times.
class ScriptScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Its id, size and tile size all differ from those of the start scene, so each getter
        // shows which scene is loaded. The tiles are not square, which keeps width and height
        // apart.
        s.src.write("scenes/other.json", R"({"id": 5, "name": "Other", "size": [96, 80], "tileSize": [16, 8]})");
        s.scene("[]", R"(, "layers": [{"id": 0, "name": "Main"}])");
        s.start();
    }
    // Frames until the engine has no transition left, at most `limit`.
    void settle(int limit = 100) {
        // Both are watched because a switch can have a leaving and an entering transition. The
        // limit ends the loop even if a transition never finishes, and the checks after it then
        // fail instead of hanging.
        for (int i = 0; i < limit && (s.engine->leave || s.engine->enter); ++i) s.frame();
    }
    ScriptEngine s;
};

TEST_F(ScriptScenesTest, TheCurrentSceneAndScenesByName) {
    EXPECT_EQ(Script::getCurrentScene(), 0);
    EXPECT_EQ(Script::getCurrentSceneName(), "Start");
    EXPECT_EQ(Script::getSceneWidth(), 64);
    EXPECT_EQ(Script::getSceneHeight(), 48);
    EXPECT_EQ(Script::getIDForScene("Other"), 5);
    EXPECT_EQ(Script::getIDForScene(Script::getCurrentSceneName()), Script::getCurrentScene());
    EXPECT_EQ(Script::getIDForScene("other"), 0) << "names compare exactly";
    EXPECT_EQ(Script::getIDForScene("Nowhere"), 0);

    // Without transitions a single frame is enough to have the new scene loaded.
    Script::switchScene(5);
    s.frame();
    EXPECT_EQ(Script::getScene()->name, "Other");
    EXPECT_EQ(Script::getSceneWidth(), 96);
    EXPECT_EQ(Script::getTileWidth(), 16);
    EXPECT_EQ(Script::getTileHeight(), 8);
}

TEST_F(ScriptScenesTest, SwitchingDuringATransitionChangesNothingAndAReloadLoadsAfresh) {
    Script::switchScene(5, Script::createFadeOut(0.1), Script::createFadeIn(0.1));
    EXPECT_TRUE(Script::isTransitioning());
    // The fade to scene 5 is still running, so this switch and the reload after it are dropped;
    // otherwise the test would end in scene 0.
    Script::switchScene(0);
    Script::reloadCurrentScene();
    settle();
    EXPECT_EQ(Script::getCurrentScene(), 5);
    EXPECT_FALSE(Script::isTransitioning());

    Script::setGameAttribute("kept", Value(1));
    // A reload ends in the same scene with the same id, so the replaced behaviors object is what
    // shows that a load took place.
    const auto before = s.engine->behaviors;
    Script::reloadCurrentScene();
    s.frame();
    EXPECT_EQ(Script::getCurrentScene(), 5);
    EXPECT_NE(s.engine->behaviors, before) << "the scene is loaded again";
    EXPECT_EQ(Script::getGameAttribute("kept"), Value(1));
}

TEST_F(ScriptScenesTest, TransitionMakersGiveTheirKindsWithFixedSettings) {
    struct Case {
        const char* name;
        Script::TransitionPtr made;
        const char* direction;  // none: the kind keeps no direction of the base's
        std::function<bool(const tr::Transition&)> settings;
    };
    // For kinds with no setting to compare: the pointer cast gives null for another kind, so this
    // checks the type alone.
    auto is = [](auto* p) { return p != nullptr; };
    const std::vector<Case> cases = {
        {"pixelize out", Script::createPixelizeOut(2, 40), nullptr,
         [](const tr::Transition& t) {
             // A cast to a reference throws when the kind is wrong, which fails the test. The
             // sizes run from 1 to 15 although 40 was passed, so the second argument does not
             // change them.
             auto& p = dynamic_cast<const tr::PixelizeTransition&>(t);
             return p.beginPixelSize == 1 && p.endPixelSize == 15;
         }},
        {"pixelize in", Script::createPixelizeIn(2, 0), nullptr,
         [](const tr::Transition& t) {
             // The way in runs backwards, from 15 to 1, and again pays no heed to the second
             // argument, here 0.
             auto& p = dynamic_cast<const tr::PixelizeTransition&>(t);
             return p.beginPixelSize == 15 && p.endPixelSize == 1;
         }},
        {"bubbles in", Script::createBubblesIn(2), "in",
         [](const tr::Transition& t) { return dynamic_cast<const tr::BubblesTransition&>(t).numBubbles == 50; }},
        {"blinds out", Script::createBlindsOut(2), "out",
         [](const tr::Transition& t) { return dynamic_cast<const tr::BlindsTransition&>(t).numBlinds == 10; }},
        {"rectangle in", Script::createRectangleIn(2), "in",
         [&](const tr::Transition& t) { return is(dynamic_cast<const tr::RectangleTransition*>(&t)); }},
        {"circle out", Script::createCircleOut(2), "out",
         [&](const tr::Transition& t) { return is(dynamic_cast<const tr::CircleTransition*>(&t)); }},
        {"fade in from white", Script::createFadeIn(2, 0xFFFFFFFF), nullptr,
         [](const tr::Transition& t) { return dynamic_cast<const tr::FadeInTransition&>(t).color == 0xFFFFFFFFu; }},
        {"fade out in black", Script::createFadeOut(2), nullptr,
         [](const tr::Transition& t) { return dynamic_cast<const tr::FadeOutTransition&>(t).color == 0xFF000000u; }},
        {"slide left", Script::createSlideLeftTransition(2), nullptr,
         [&](const tr::Transition& t) {
             // The slide moves the engine's master sprite, so the whole picture goes with it.
             return dynamic_cast<const tr::SlideTransition&>(t).sceneSpr == s.engine->master;
         }},
        {"slide by text", Script::createSlideTransition(2, "sideways"), nullptr,
         [&](const tr::Transition& t) { return is(dynamic_cast<const tr::SlideTransition*>(&t)); }},
        {"crossfade", Script::createCrossfadeTransition(2), nullptr,
         [&](const tr::Transition& t) {
             return dynamic_cast<const tr::CrossfadeTransition&>(t).oldImg.get() == s.engine->root;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.made);
        // Each maker was called with 2 seconds and has to pass that on unchanged.
        EXPECT_EQ(c.made->duration, 2);
        if (c.direction) {
            EXPECT_EQ(c.made->direction, c.direction);
        }
        EXPECT_FALSE(c.made->active) << "made, not started";
        EXPECT_TRUE(c.settings(*c.made));
    }
    EXPECT_TRUE(Script::createFadeOut(0)->isComplete()) << "a zero-length one is over when made";
}

TEST_F(ScriptScenesTest, PauseIsRefusedDuringATransitionAndThePauseFlagAloneHoldsUnboundTasks) {
    std::vector<bool> heard;
    auto probe = std::make_shared<trelvox::testing::Bare>();
    // The probe notes each pause it hears of, so an empty list shows that a refused pause was not
    // announced either.
    probe->addPauseListener([&](bool p, auto&) { heard.push_back(p); });
    Script::switchScene(5, Script::createFadeOut(0.1));
    Script::pause();
    EXPECT_FALSE(Engine::paused);
    EXPECT_TRUE(heard.empty());
    // Lets the switch finish, so the second half starts outside a transition.
    settle();

    int fired = 0;
    // The task is due after 20 ms, or two steps of 10 ms. The five steps under pauseAll would be
    // more than enough, so a count of 0 shows the task's time stood still; three steps after the
    // release let it fire once.
    Script::runLater(20, [&](trelvox::engine::TimedTask&) { ++fired; });
    Script::pauseAll();
    s.step(5);
    EXPECT_EQ(fired, 0);
    Script::unpauseAll();
    s.step(3);
    EXPECT_EQ(fired, 1);
}

TEST_F(ScriptScenesTest, ShakingTheScreen) {
    // Without arguments the shake has an intensity of 0.05 and lasts half a second. The timer
    // counts in milliseconds, so the 1.5 seconds below become 1500.
    Script::startShakingScreen();
    EXPECT_TRUE(s.engine->isShaking);
    EXPECT_EQ(s.engine->shakeTimer, 500);
    EXPECT_EQ(s.engine->shakeIntensity, 0.05);
    Script::startShakingScreen(0.2, 1.5);
    EXPECT_EQ(s.engine->shakeTimer, 1500) << "a new shake replaces the running one";
    Script::stopShakingScreen();
    EXPECT_FALSE(s.engine->isShaking);
    // Stopping also puts the shaken sprite back at its place and does not leave it at the last
    // offset.
    EXPECT_EQ(s.engine->master->x(), 0);

    Script::setOffscreenTolerance(10, 20, 30, 40);
    EXPECT_EQ(std::vector<int>({Engine::paddingTop, Engine::paddingLeft, Engine::paddingBottom, Engine::paddingRight}),
              std::vector<int>({10, 20, 30, 40}));
    Script::setTimeScale(2);
    EXPECT_EQ(Engine::timeScale, 2);
    EXPECT_EQ(Script::getScreenWidth(), 64);
    EXPECT_EQ(Script::getStageWidth(), 64);
}

TEST(ScriptChance, RandomNumbersStayInTheirRanges) {
    struct Case {
        int low, high;
        std::set<int> all;
    };
    // Both ends are included and may come in either order: 6 and 1 give the numbers from 1 to 6.
    for (const Case& c : {Case{5, 5, {5}}, Case{6, 1, {1, 2, 3, 4, 5, 6}}, Case{-1, 1, {-1, 0, 1}}}) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        std::set<int> seen;
        // With 400 draws from at most six numbers, the chance that an even spread misses one is
        // below one in 10^30, so comparing the whole set does not fail by bad luck.
        for (int i = 0; i < 400; ++i) seen.insert(Script::randomInt(c.low, c.high));
        EXPECT_EQ(seen, c.all);
    }
    // The widest range holds 2^32 numbers, more than 32 bits can count, so a plain high - low + 1
    // would overflow. What matters here is that the call returns.
    const int extreme = Script::randomInt(INT32_MIN, INT32_MAX);
    EXPECT_GE(extreme, INT32_MIN);
    for (int i = 0; i < 200; ++i) {
        // The bounds are given in reverse again. The lower one can be drawn and the upper one
        // cannot, so each value is at least 1 and below 3.
        const double f = Script::randomFloatBetween(3, 1);
        EXPECT_GE(f, 1);
        EXPECT_LT(f, 3);
    }
}

}  // namespace
