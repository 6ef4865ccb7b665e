// The controls of a help panel: the growth under the pointer, the three
// states of a control, the arrows' clicks and their refusals, the close
// button, and the attributes set from the data or by name.
#include "game/scripts/help/HelpControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scripts/help/HelpFixture.h"
#include "trelvox/engine/input/Input.h"

namespace {

using namespace help_test;

constexpr int kLoneArrow = 702;  // an arrow type of neither direction
constexpr int kBareArrow = 701;  // an arrow without its control behaviour

class HelpControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.src.write("resources/more-controls.json", R"({"actorTypes": [
          {"id": 702, "name": "Lone", "physics": "simple", "sprite": 43,
           "behaviors": [{"behavior": "HelpControl_Code"},
                         {"behavior": "HelpControlMove_Code", "values": {"MoveForward": true}}]},
          {"id": 701, "name": "Bare", "physics": "simple", "sprite": 43,
           "behaviors": [{"behavior": "HelpControlMove_Code"}]},
          {"id": 700, "name": "Plain", "physics": "simple", "sprite": 43,
           "behaviors": [{"behavior": "HelpControl_Code"}]}]})");
        g.start();
    }
    // A panel opened from a level and standing, with its controls.
    ActorPtr standing(int type = 566) {
        ActorPtr p = g.open(type, 0);
        g.after(1000);
        return p;
    }
    HelpGame g;
};

TEST_F(HelpControlsTest, UnderThePointerAControlOvershootsAndSettlesAndBackWhenItLeaves) {
    ActorPtr c = g.create(kForward, 12, 4);  // 40 by 40, on the 64 by 48 screen
    ASSERT_TRUE(c);
    g.step(2);
    EXPECT_DOUBLE_EQ(c->realScaleX, 0.5) << "half size from the start";

    // In, and out 50 ms later: each settling task starts from where the
    // scale has got to, the last one wins.
    g.moveTo(32, 24);
    struct Moment {
        int ms;
        double scale;
    };
    std::vector<Moment> seen;
    for (int ms = 0; ms <= 300; ms += 10) {
        if (ms == 50) g.moveTo(2, 2);
        g.step();
        seen.push_back({ms, c->realScaleX});
    }
    auto at = [&](int ms) {
        for (const Moment& m : seen)
            if (m.ms == ms) return m.scale;
        return -1.0;
    };
    // 0.5 to 0.8 for 50 ms; from there to 0.4 until the entry's task turns
    // it to 0.65 at 100 ms; the leave's task turns it to 0.5 at 150 ms.
    for (Moment m : {Moment{50, 0.65}, Moment{100, 0.525}, Moment{150, 0.5875}, Moment{250, 0.5}, Moment{300, 0.5}})
        EXPECT_NEAR(at(m.ms), m.scale, 1e-9) << m.ms;

    // In and staying: 0.8, then 0.65.
    g.moveTo(32, 24);
    double high = 0;
    for (int i = 0; i < 30; ++i) {
        g.step();
        high = std::max(high, c->realScaleX);
    }
    EXPECT_DOUBLE_EQ(high, 0.8);
    EXPECT_DOUBLE_EQ(c->realScaleX, 0.65);
    EXPECT_DOUBLE_EQ(c->realScaleY, 0.65);
}

TEST_F(HelpControlsTest, AControlIsActiveHalfActiveOrOffForGood) {
    struct Case {
        const char* block;  // what is done to the forward arrow; none for nothing
        double alpha;
        bool grows, moves;
    };
    for (Case c : {Case{nullptr, 1, true, true}, Case{"_customBlock_HalfActivate", 0.3, true, true},
                   Case{"_customBlock_Discativate", 0.3, false, false}}) {
        SCOPED_TRACE(c.block ? c.block : "active");
        HelpGame h;
        h.start();
        ActorPtr panel = h.open(566, 0);
        h.after(1000);
        ActorPtr arrow = h.help(panel)->_ControlForwar;
        if (c.block) arrow->say("HelpControl_Code", c.block);
        EXPECT_NEAR(arrow->alpha(), c.alpha, 1e-9);
        EXPECT_EQ(arrow->say("HelpControl_Code", "_customBlock_IsActivated"), Value(c.block == nullptr || c.moves));
        h.pointAt(*arrow);
        h.after(300);
        EXPECT_DOUBLE_EQ(arrow->realScaleX, c.grows ? 0.65 : 0.5);
        Script::stopSoundOnChannel(2);
        h.click(*arrow);
        EXPECT_EQ(h.playing(2), c.moves ? -1 : 204);
        h.after(1500);
        ASSERT_EQ(h.panels().size(), 1u);
        EXPECT_EQ(h.typeOf(h.panels()[0]), c.moves ? 558 : 566);
        if (c.block && !c.moves) {
            arrow->say("HelpControl_Code", "_customBlock_LinkToHelpDisplay", {Value(panel)});
            EXPECT_NEAR(arrow->alpha(), c.alpha, 1e-9) << "nothing brings it back";
        }
    }
}

TEST_F(HelpControlsTest, AnArrowClickedWhileTheCarouselMovesIsRefused) {
    ActorPtr panel = g.open(566, 0);
    g.after(700);  // still coming up
    Script::stopSoundOnChannel(3);
    g.click(*g.help(panel)->_ControlForwar);
    EXPECT_EQ(g.playing(2), 204);
    EXPECT_EQ(g.playing(3), -1);
    g.after(1500);
    EXPECT_EQ(g.panels(), std::vector<ActorPtr>{panel});
}

TEST_F(HelpControlsTest, TheSlideSoundComesAtTheStepAfterTheClickUnlessTheArrowIsGone) {
    for (bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "arrow gone" : "arrow there");
        HelpGame h;
        h.start();
        ActorPtr panel = h.open(566, 0);
        h.after(1000);
        ActorPtr arrow = h.help(panel)->_ControlForwar;
        Script::stopSoundOnChannel(3);
        h.pointAt(*arrow);
        h.step();
        trelvox::engine::input::Input::update();
        h.pointer("mouseDown", 32, 24);
        h.step();
        trelvox::engine::input::Input::update();
        EXPECT_EQ(h.playing(3), -1) << "not in the step of the click";
        if (gone) Script::recycleActor(arrow);
        h.step();
        EXPECT_EQ(h.playing(3), gone ? -1 : 205);
    }
}

TEST_F(HelpControlsTest, WithoutAnswersAnArrowIsOffAndAPanelIsStill) {
    // An arrow without its control behaviour: no answer is no activation.
    ActorPtr bare = g.create(kBareArrow, 12, 4);
    Script::stopSoundOnChannel(2);
    g.click(*bare);
    EXPECT_EQ(g.playing(2), 204);

    // An arrow linked to an actor that is no panel: not moving, so the
    // click goes through to nothing, with its sound.
    g.step(10);
    Script::recycleActor(bare);
    ActorPtr box = g.create(20, 200, 200);
    ActorPtr lone = g.create(kLoneArrow, 12, 4);
    lone->say("HelpControl_Code", "_customBlock_LinkToHelpDisplay", {Value(box)});
    Script::stopSoundOnChannel(2);
    Script::stopSoundOnChannel(3);
    g.click(*lone);
    EXPECT_EQ(g.playing(2), -1);
    EXPECT_EQ(g.playing(3), 205);
    EXPECT_EQ(g.failures(), std::vector<std::string>{});
}

TEST_F(HelpControlsTest, TheCloseButtonClosesEvenWhenSwitchedOff) {
    ActorPtr panel = g.open(566, 0);
    g.after(1000);
    ActorPtr close = g.actors(g.help(panel)->_GluedActors).back();
    close->say("HelpControl_Code", "_customBlock_Discativate");
    g.click(*close);
    EXPECT_EQ(g.playing(4), 206);
    g.after(700);
    EXPECT_TRUE(g.panels().empty());
    EXPECT_EQ(g.removeHelpHeard(), 1);
}

TEST_F(HelpControlsTest, TheAttributesTakeWhatTheirKindsTake) {
    ActorPtr c = g.create(700, 12, 4);
    ActorPtr panel = g.create(566, 300, 300);
    struct Case {
        Value given;
        bool activated;
    };
    for (Case k : {Case{Value(2.7), true}, Case{Value(0.4), false}, Case{Value(-1), true}, Case{Value(true), true},
                   Case{Value(false), false}, Case{Value("yes"), false}}) {
        SCOPED_TRACE(k.given.toString());
        c->setValue("HelpControl_Code", "_Activated", k.given);
        EXPECT_EQ(c->say("HelpControl_Code", "_customBlock_IsActivated"), Value(k.activated));
    }
    for (Value v : {Value("panel"), Value(3), Value(Script::getActorType(566))}) {
        c->say("HelpControl_Code", "_customBlock_LinkToHelpDisplay", {Value(panel)});
        c->say("HelpControl_Code", "_customBlock_LinkToHelpDisplay", {v});
        EXPECT_TRUE(c->say("HelpControl_Code", "_customBlock_GetHelpDisplay").isNull()) << v.toString();
        c->setValue("HelpControl_Code", "_HelpDisplay", Value(panel));
        c->setValue("HelpControl_Code", "_HelpDisplay", v);
        EXPECT_TRUE(c->getValue("HelpControl_Code", "HelpDisplay").isNull()) << v.toString();
    }
    c->say("HelpControl_Code", "_customBlock_LinkToHelpDisplay", {Value(panel)});
    EXPECT_EQ(game::scripts::actorOf(c->say("HelpControl_Code", "_customBlock_GetHelpDisplay")), panel);

    // The arrows' direction: by their type, whatever the data says; another
    // type keeps the data's.
    struct Arrow {
        int type;
        bool forward;
    };
    for (Arrow a : {Arrow{kForward, true}, Arrow{kBack, false}, Arrow{kLoneArrow, true}}) {
        ActorPtr arrow = g.create(a.type, 100, 100);
        EXPECT_EQ(arrow->getValue("HelpControlMove_Code", "MoveForward"), Value(a.forward)) << a.type;
    }
}

}  // namespace
