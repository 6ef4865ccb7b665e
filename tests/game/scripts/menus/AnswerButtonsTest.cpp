// The OK and Back buttons: when a click counts, what one activation sends
// and in which order, the press motion, and the recycling during play.
#include <gtest/gtest.h>

#include <algorithm>

#include "MenusFixture.h"

namespace {

using game::scripts::flag;
using menus_test::MenusGame;
using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

constexpr const char* kSoundClick = "_customEvent_SoundClick";
constexpr const char* kButtonOk = "_customEvent_ButtonOk";

// OK at (10, 10) and Back at (40, 10), 8 x 8 each; two receivers of group 6
// and one actor with an ear outside the group; two ears on the scene.
struct Buttons {
    // Without groups, type 50 gets an empty group name, so its two actors still have ears but
    // belong to no group.
    explicit Buttons(const std::string& sceneName = "newgame", bool groups = true) {
        g.game("{}", groups);
        g.type(101, "ActorEvents_101");
        g.type(267, "ActorEvents_267");
        g.type(50, "", {"Ear"}, groups ? "OkReceivers" : "");
        g.type(51, "", {"Ear"});
        g.scene(1, sceneName, R"("actors": [
            {"id": 1, "type": "Type101", "x": 10, "y": 10}, {"id": 2, "type": "Type267", "x": 40, "y": 10},
            {"id": 3, "type": "Type50", "x": 0, "y": 40}, {"id": 4, "type": "Type50", "x": 20, "y": 40},
            {"id": 5, "type": "Type51", "x": 40, "y": 40}],
          "behaviors": [{"behavior": "EarA"}, {"behavior": "EarB"}])");
        // The actors come from the scene's placements, so they can only be looked up by id once
        // the scene has started.
        g.startAt(1);
        ok = g.engine->getActor(1);
        back = g.engine->getActor(2);
    }
    // The activations heard by the scene's first ear so far.
    std::size_t activations() const { return MenusGame::heard("EarA " + std::string(kButtonOk)).size(); }

    MenusGame g;
    ActorPtr ok, back;
};

// With neither attribute set, a press on the button counts. With either one set, the release
// counts instead, wherever the pointer is.
TEST(OkButton, OneClickActivatesOnceOnThePressOrOnAReleaseAnywhereByTheState) {
    struct Case {
        Value gamePlay, cinematic;  // null: the attribute is absent
        bool onButton;              // the click on the button, else on empty space
        // Both are running totals: 1 and 1 means the press activated and the release added
        // nothing, 0 and 1 means the release did it.
        std::size_t atPress, afterRelease;
        bool recycled;  // else back at rest
    };
    // The numbers show where an attribute starts to count as set: 1 and 2.5 do, 0.5 does not, and
    // neither does the text "1". Only GamePlay leads to recycling; a cinematic alone brings the
    // button back to rest.
    const Case cases[] = {
        {Value(), Value(), true, 1, 1, false},           {Value(), Value(), false, 0, 0, false},
        {Value(false), Value(false), true, 1, 1, false}, {Value(false), Value(true), true, 0, 1, false},
        {Value(false), Value(true), false, 0, 1, false}, {Value(), Value(1), false, 0, 1, false},
        {Value(true), Value(), true, 0, 1, true},        {Value(true), Value(true), false, 0, 1, true},
        {Value(2.5), Value(false), false, 0, 1, true},   {Value(0.5), Value(0.5), true, 1, 1, false},
        {Value("1"), Value(), false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("GamePlay " + c.gamePlay.toString() + ", Cinematic " + c.cinematic.toString() +
                     (c.onButton ? ", click on the button" : ", click on empty space"));
        Buttons b;
        Script::setGameAttribute("GamePlay", c.gamePlay);
        Script::setGameAttribute("Cinematic", c.cinematic);
        // The button covers 10 to 18 on both axes, so 14 hits it, while (60, 2) lies outside every
        // placed actor.
        const double x = c.onButton ? 14 : 60, y = c.onButton ? 14 : 2;
        b.g.press(x, y);
        EXPECT_EQ(b.activations(), c.atPress) << "at the press";
        b.g.release(x, y);
        EXPECT_EQ(b.activations(), c.afterRelease) << "after the release";
        // 40 steps are 400 ms, longer than the press motion and the shrinking during play, so the
        // button has reached its final state.
        b.g.step(40);
        EXPECT_EQ(b.ok->recycled, c.recycled);
        if (!c.recycled) {
            EXPECT_DOUBLE_EQ(b.ok->realScaleX, 0.8);
        }
        // Once recycled, its listeners are gone.
        const bool anywhere = flag(c.gamePlay) || flag(c.cinematic);
        b.g.click(60, 2);
        EXPECT_EQ(b.activations(), c.afterRelease + (anywhere && !c.recycled ? 1 : 0)) << "a second click";
    }
}

TEST(OkButton, AnActivationTellsTheSceneThenTheLiveActorsOfGroupSix) {
    Buttons b;
    // A dead receiver and a recycled one are skipped.
    auto third = b.g.create(50, 0, 20);
    auto fourth = b.g.create(50, 10, 20);
    b.g.frame();
    Script::recycleActor(fourth);
    third->die();
    // Drops what was heard during the setup, so the list below holds this press alone.
    menus_test::heardLog().clear();
    b.g.press(14, 14);
    // The order is part of the check: the sound reaches both scene ears before ButtonOk does, and
    // the actors come last. Actor 5 has an ear but no group, so it must not appear.
    EXPECT_EQ(MenusGame::heard(), (std::vector<std::string>{
                                      "EarA _customEvent_SoundClick",
                                      "EarB _customEvent_SoundClick",
                                      "EarA _customEvent_ButtonOk",
                                      "EarB _customEvent_ButtonOk",
                                      "3 _customEvent_ButtonOk",
                                      "4 _customEvent_ButtonOk",
                                  }));
    EXPECT_EQ(b.g.failures(), std::vector<std::string>{});
}

TEST(OkButton, ThePressMotionSwellsAndSettlesOutsidePlay) {
    // ms after the activation -> scale
    const std::pair<int, double> timeline[] = {{50, 1.0}, {100, 1.2}, {150, 1.1}, {200, 1.0}, {300, 0.8}, {500, 0.8}};
    Buttons b;
    EXPECT_DOUBLE_EQ(b.ok->realScaleX, 0.8);
    b.g.press(14, 14);
    ASSERT_EQ(b.activations(), 1u);
    int at = 0;
    for (const auto& [ms, scale] : timeline) {
        // The times are absolute and the steps relative: going from 200 to 300 ms takes 10 steps
        // of 10 ms.
        b.g.step((ms - at) / 10);
        at = ms;
        EXPECT_NEAR(b.ok->realScaleX, scale, 1e-9) << ms << " ms";
    }
    EXPECT_FALSE(b.ok->recycled);
}

TEST(OkButton, DuringPlayItSwellsThenShrinksAwayAndIsRecycledWithinTwoTenthsOfASecond) {
    Buttons b;
    Script::setGameAttribute("GamePlay", true);
    b.g.click(60, 2);
    ASSERT_EQ(b.activations(), 1u);
    double highest = 0, last = 0;
    int ms = 0;
    // If the button is never recycled, the loop stops at 400 ms and the upper bound below fails.
    for (; ms < 400 && !b.ok->recycled; ms += 10) {
        // Read before the step, because a recycled actor no longer has its last visible scale: it
        // reads 1 again.
        last = b.ok->realScaleX;
        highest = std::max(highest, last);
        b.g.step();
    }
    EXPECT_GE(ms, 170);
    EXPECT_LE(ms, 200);
    EXPECT_GT(highest, 1.15) << "it swelled first";
    EXPECT_LT(last, 0.25 * highest) << "and had all but vanished";
    EXPECT_TRUE(b.ok->recycled);
    EXPECT_EQ(Script::getActorsOfType(Script::getActorType(101)).size(), 1u) << "recycled, not killed";
}

TEST(OkButton, AReceiverThatRecyclesTheButtonLeavesItUntouched) {
    Buttons b;
    // A static switch that outlives this click, so it has to go back to 0 before the button is
    // used again, or the next activation would recycle it too.
    menus_test::SceneEar::recycleTypeOnOk = 101;
    b.g.click(14, 14);
    EXPECT_TRUE(b.ok->recycled);
    // The four are the two scene ears and actors 3 and 4. The scene hears it first, so the sending
    // goes on after the button has been recycled.
    EXPECT_EQ(MenusGame::heard(kButtonOk).size(), 4u) << "the activation finished its steps";
    b.g.step(40);
    EXPECT_DOUBLE_EQ(b.ok->realScaleX, 1) << "no press motion on a recycled actor";
    // Reused, it starts as a new button.
    menus_test::SceneEar::recycleTypeOnOk = 0;
    auto again = b.g.create(101, 10, 10);
    // The pool hands out the same actor again, so state left from its earlier life would show in
    // the checks that follow.
    EXPECT_EQ(again, b.ok);
    b.g.step(30);
    EXPECT_DOUBLE_EQ(again->realScaleX, 0.8);
    menus_test::heardLog().clear();
    b.g.click(14, 14);
    EXPECT_EQ(b.activations(), 1u);
}

TEST(OkButton, WithoutGroupSixTheSceneAloneHearsItAndATraceSaysSo) {
    Buttons b("newgame", false);
    b.g.press(14, 14);
    EXPECT_EQ(MenusGame::heard(kButtonOk),
              (std::vector<std::string>{"EarA _customEvent_ButtonOk", "EarB _customEvent_ButtonOk"}));
    EXPECT_TRUE(b.g.traces.contains("No actor group 6: ButtonOk reached the scene only"));
    // 300 ms is the length of the press motion, so it runs to its end even though no actor could
    // be told.
    b.g.step(30);
    EXPECT_DOUBLE_EQ(b.ok->realScaleX, 0.8);
}

TEST(OkButton, ADisabledButtonIgnoresPressesAndReleases) {
    Buttons b;
    b.ok->disableBehavior("ActorEvents_101");
    // Covers both ways to activate: a press on the button outside play here, then a release on
    // empty space during play.
    b.g.click(14, 14);
    Script::setGameAttribute("GamePlay", true);
    b.g.click(60, 2);
    EXPECT_EQ(b.activations(), 0u);
}

TEST(AnswerButtons, HomePositionsByScene) {
    struct Case {
        const char* scene;
        double okX, okY, backX, backY;
    };
    // (10, 10) and (40, 10) are the placed positions, so "newgame" moves neither button and
    // "EndStory" moves only Back. In a level both share the home at (557, 215).
    const Case cases[] = {
        {"newgame", 10, 10, 40, 10},
        {"EndStory", 10, 10, 557, 215},
        {"Level 3", 557, 215, 557, 215},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Buttons b(c.scene);
        EXPECT_EQ(b.ok->getX(), c.okX);
        EXPECT_EQ(b.ok->getY(), c.okY);
        EXPECT_EQ(b.back->getX(), c.backX);
        EXPECT_EQ(b.back->getY(), c.backY);
        EXPECT_DOUBLE_EQ(b.back->realScaleX, 0.8);
    }
}

TEST(BackButton, APressOnItTellsTheSceneInEveryState) {
    for (bool play : {false, true}) {
        SCOPED_TRACE(play ? "during play" : "outside play");
        Buttons b;
        Script::setGameAttribute("GamePlay", play);
        // Set in both passes, so that the release further down also belongs to the OK button,
        // although the pointer is on Back.
        Script::setGameAttribute("Cinematic", true);
        b.g.press(44, 14);
        // Back acts on the press even during play and a cinematic, where the OK button waits for
        // the release. Nothing of ButtonOk may be in the log yet.
        EXPECT_EQ(MenusGame::heard(), (std::vector<std::string>{
                                          "EarA _customEvent_SoundClick",
                                          "EarB _customEvent_SoundClick",
                                          "EarA _customEvent_ButtonBack",
                                          "EarB _customEvent_ButtonBack",
                                      }))
            << "the actors of group 6 hear nothing of it";
        b.g.release(44, 14);
        EXPECT_EQ(b.activations(), 1u) << "during a cinematic the release is the OK button's";
        b.g.step(40);
        // Only play recycles the button; during a cinematic outside play it returns to its resting
        // scale.
        EXPECT_EQ(b.back->recycled, play);
        if (!play) {
            EXPECT_DOUBLE_EQ(b.back->realScaleX, 0.8);
        }
    }
}

}  // namespace
