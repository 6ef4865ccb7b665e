// The buttons that lead to another scene, and the one that only grows
// under the pointer.
#include <gtest/gtest.h>

#include <algorithm>

#include "MenusFixture.h"

namespace {

using menus_test::MenusGame;
using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// A menu (1) with one button of the type at (4, 4), 8 x 8, and the scenes
// the buttons lead to but those in `missing`.
struct Menu {
    explicit Menu(int type, std::vector<int> missing = {}) {
        g.game();
        g.type(type, "ActorEvents_" + std::to_string(type));
        g.scene(1, "Menu",
                R"("behaviors": [{"behavior": "EarA"}], "actors": [{"id": 1, "type": "Type)" + std::to_string(type) +
                    R"(", "x": 4, "y": 4}])");
        // These are the targets of the button types tested below. Leaving one out by `missing`
        // makes a button whose scene is unknown to the game.
        for (int target : {3, 5, 6, 126})
            if (std::find(missing.begin(), missing.end(), target) == missing.end())
                g.scene(target, "Scene " + std::to_string(target));
        g.start();
        // Set to true so that a button which ends play can be told from one that leaves it
        // running.
        Script::setGameAttribute("GamePlay", true);
        g.enter(1);
        button = g.engine->getActor(1);
    }
    // Buttons are found by their centre because some types move themselves: placed at x 4 and 8
    // wide the centre is 8, but a type that centres itself in the 64-wide scene has it at 32.
    double centreX() const { return button->getXCenter(); }
    MenusGame g;
    ActorPtr button;
};

TEST(SceneButton, EachLeadsToItsSceneWithItsLookAndItsEvents) {
    struct Case {
        int type;
        double restAlpha, restScale, x;  // x of the centre: 32 when centred
        std::vector<std::string> events;
        Value gamePlay;  // after the press
        double pressScale;
        int target;
    };
    const std::string click = "EarA _customEvent_SoundClick", exit = "EarA _customEvent_ExitScene";
    // Types 120 and 114 centre themselves and send the click alone; 617 and 123 stay at 8 and also
    // send ExitScene, in that order. Type 123 alone turns GamePlay off.
    const Case cases[] = {
        {120, 0.7, 0.95, 32, {click}, Value(true), 1.1, 6},
        {114, 0.7, 0.95, 32, {click}, Value(true), 1.1, 5},
        {617, 0.7, 0.95, 8, {click, exit}, Value(true), 1.1, 126},
        {123, 0.8, 1, 8, {click, exit}, Value(false), 1.5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Menu m(c.type);
        EXPECT_DOUBLE_EQ(m.button->alpha(), c.restAlpha);
        EXPECT_DOUBLE_EQ(m.button->realScaleX, c.restScale);
        EXPECT_DOUBLE_EQ(m.centreX(), c.x);
        m.g.press(c.x, 8);
        EXPECT_EQ(MenusGame::heard(), c.events);
        EXPECT_EQ(Script::getGameAttribute("GamePlay"), c.gamePlay);
        EXPECT_EQ(m.g.requested(), (MenusGame::Switch{c.target, 0.5, 0.5}));
        // Half a second lets the growth and the brightening finish while the scene is still the
        // menu; the switch is followed to its end afterwards.
        m.g.step(50);
        EXPECT_NEAR(m.button->realScaleX, c.pressScale, 1e-9);
        EXPECT_NEAR(m.button->alpha(), 1, 1e-9);
        EXPECT_EQ(m.g.enterRequested(), c.target);
    }
}

// Hears whether play runs when each message comes.
struct PlayEar : trelvox::behavior::SceneScript {
    // Static, because the engine creates the script itself and the test has no instance to ask. It
    // outlives a game, so the test clears it first.
    static inline std::vector<Value> seen;
    void forwardMessage(const std::string&) override { seen.push_back(Script::getGameAttribute("GamePlay")); }
};

TEST(SceneButton, TheTitleButtonEndsPlayBeforeItsEventsAreHeard) {
    trelvox::behavior::ClassRegistry::scripts().addSceneScript<PlayEar>("PlayEar");
    PlayEar::seen.clear();
    // Built by hand instead of through Menu, whose ear records the messages but not the state of
    // play at that moment.
    MenusGame g;
    g.game();
    g.src.write("behaviors/play-ear.json",
                R"({"behaviors": [{"id": 905, "name": "PlayEar", "class": "scripts.PlayEar", "type": "scene"}]})");
    g.type(123, "ActorEvents_123");
    g.scene(1, "Level",
            R"("behaviors": [{"behavior": "PlayEar"}], "actors": [{"id": 1, "type": "Type123", "x": 4, "y": 4}])");
    g.scene(3, "Title");
    g.start();
    Script::setGameAttribute("GamePlay", true);
    g.enter(1);
    g.press(8, 8);
    // One entry for the click and one for the exit. Had a message gone out before GamePlay was
    // cleared, its entry would be true.
    EXPECT_EQ(PlayEar::seen, (std::vector<Value>{Value(false), Value(false)}));
}

TEST(SceneButton, ThePointerLightsItAndLeavingDimsItBack) {
    struct Case {
        int type;
        double rest;
        bool dimsAtOnce;
    };
    for (const Case& c : {Case{120, 0.7, false}, Case{123, 0.8, true}}) {
        SCOPED_TRACE(c.type);
        Menu m(c.type);
        const double x = m.centreX();
        m.g.pointer("mouseMove", x, 8);
        m.g.frame();
        // Twelve steps are 0.12 s, just longer than the tenth of a second the fade takes.
        m.g.step(12);
        EXPECT_NEAR(m.button->alpha(), 1, 1e-9);
        m.g.pointer("mouseMove", 60, 40);
        // Two frames, since the pointer reaches the hit tests a frame after it moves. By then type
        // 123 must be back at rest, while type 120 must still be visibly on its way down.
        m.g.frame();
        m.g.frame();
        if (c.dimsAtOnce)
            EXPECT_NEAR(m.button->alpha(), c.rest, 1e-9);
        else
            EXPECT_GT(m.button->alpha(), c.rest + 0.1) << "a fade of a tenth of a second";
        m.g.step(12);
        EXPECT_NEAR(m.button->alpha(), c.rest, 1e-9);
        // Hovering must change the look without asking for a scene.
        EXPECT_EQ(m.g.requested(), MenusGame::Switch{});
    }
}

TEST(SceneButton, ATargetTheGameDoesNotKnowIsTracedAndNothingSwitches) {
    Menu m(617, {126});
    m.g.press(8, 8);
    EXPECT_EQ(m.g.requested(), MenusGame::Switch{});
    EXPECT_TRUE(m.g.traces.contains("Scene 126 is not in the game: no switch"));
    // A full second, twice the usual fade-out, gives a delayed switch time to show itself before
    // the current scene is checked.
    m.g.step(100);
    EXPECT_EQ(Script::getCurrentScene(), 1);
}

TEST(SceneButton, ADisabledButtonIgnoresThePointer) {
    Menu m(120);
    m.button->disableBehavior("ActorEvents_120");
    m.g.click(32, 8);
    m.g.step(20);
    // Exact, not near: with its behaviour disabled the button must not have begun to brighten at
    // all.
    EXPECT_DOUBLE_EQ(m.button->alpha(), 0.7);
    EXPECT_EQ(m.g.requested(), MenusGame::Switch{});
    EXPECT_EQ(MenusGame::heard(), std::vector<std::string>{});
}

TEST(HoverGrowButton, ItGrowsUnderThePointerAndIgnoresPresses) {
    Menu m(332);
    EXPECT_DOUBLE_EQ(m.button->realScaleX, 0.95);
    m.g.pointer("mouseMove", 8, 8);
    m.g.frame();
    m.g.step(32);
    EXPECT_NEAR(m.button->realScaleX, 1, 1e-9);
    // The click releases where it pressed, so the pointer is still over the button and the
    // shrinking below is due to the move away.
    m.g.click(8, 8);
    EXPECT_EQ(MenusGame::heard(), std::vector<std::string>{});
    EXPECT_EQ(m.g.requested(), MenusGame::Switch{});
    m.g.pointer("mouseMove", 60, 40);
    m.g.frame();
    m.g.step(22);
    EXPECT_NEAR(m.button->realScaleX, 0.95, 1e-9);
    // This type answers the pointer by scale alone; its opacity stays full throughout.
    EXPECT_DOUBLE_EQ(m.button->alpha(), 1);
}

}  // namespace
