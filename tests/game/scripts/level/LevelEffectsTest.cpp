// The small effects of the play screens (virus icon, flicker, particles,
// effects that fade in) and the layer fades: the infection shading by bands
// and the flicker layer.
#include "game/scripts/level/LevelEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LevelFlowFixture.h"
#include "game/scripts/level/LayerManager.h"

namespace {

using game::scripts::LayerManager;
using game::testing::LevelFlowEngine;
using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// A running scene with just the behaviours under test. A test that needs other ones passes its own
// list.
struct Effects {
    explicit Effects(const std::string& behaviors = R"([{"behavior": "Board_LevelManager"}])") {
        e.board(behaviors);
        e.start();
    }
    // Place and layer do not matter to these effects, so all pieces are put at the same spot.
    ActorPtr make(int type) { return e.createOn(type, 20, 20, "text"); }
    LevelFlowEngine e;
};

// The icon takes its look from the scene's level manager when it is created, and fades in
// whichever look it gets.
TEST(LevelEffects, TheVirusIconShowsTheLevelsKind) {
    struct Case {
        const char* manager;
        double type;
        const char* look;
    };
    // The fourth case sets kind 3 without an InitialInfectionNumber and gets -1, which looks
    // "Normal" just as 5 does. The last scene has no level manager at all, and the icon falls back
    // to 0, "Worrying".
    const Case cases[] = {
        {R"({"behavior": "Board_LevelManager", "values": {"InfectionType": 2}})", 2, "Widespread"},
        {R"({"behavior": "Board_LevelManager", "values": {"InfectionType": 4, "InitialInfectionNumber": 1}})", 4,
         "Insidious"},
        {R"({"behavior": "Board_LevelManager", "values": {"InfectionType": 5, "InitialInfectionNumber": 1}})", 5,
         "Normal"},
        {R"({"behavior": "Board_LevelManager", "values": {"InfectionType": 3}})", -1, "Normal"},
        {R"({"behavior": "Outcome"})", 0, "Worrying"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        Effects p(std::string("[") + c.manager + "]");
        ActorPtr icon = p.make(586);
        EXPECT_EQ(icon->getAnimation(), c.look);
        EXPECT_EQ(p.e.actorScript<game::scripts::VirusIcon>(*icon, "ActorEvents_586")->_VirusType, c.type);
        EXPECT_EQ(icon->alpha(), 0);
        p.e.after(500);
        EXPECT_EQ(icon->alpha(), 1);
    }
}

// Samples 2000 steps, 20 seconds, because the flicker's course is not fixed and only its limits
// can be tested.
TEST(LevelEffects, TheGentleFlickerStaysBetween70And90Percent) {
    Effects p;
    ActorPtr piece = p.make(362);
    EXPECT_EQ(piece->alpha(), 0.8);
    double low = 1, high = 0;
    for (int i = 0; i < 2000; ++i) {
        p.e.step();
        low = std::min(low, piece->alpha());
        high = std::max(high, piece->alpha());
    }
    EXPECT_GE(low, 0.7 - 1e-9);
    EXPECT_LE(high, 0.9 + 1e-9);
    // The limits alone would also hold for a piece standing still at 0.8, so it must be seen to
    // move as well.
    EXPECT_GT(high - low, 0.05);
}

TEST(LevelEffects, ParticlesLiveTheirShortLives) {
    Effects p;
    ActorPtr sparkle = p.make(263);
    EXPECT_EQ(sparkle->alpha(), 0);
    EXPECT_EQ(sparkle->realScaleX, 0);
    p.e.after(100);
    EXPECT_EQ(sparkle->alpha(), 1);
    EXPECT_LT(sparkle->realScaleX, 1) << "still growing";
    // 100 + 290 = 390 ms, the last step before the end, when the fade that began at 300 ms is
    // nearly done.
    p.e.after(290);
    EXPECT_TRUE(sparkle->isAlive());
    EXPECT_LT(sparkle->alpha(), 0.2) << "fading from 300 ms";
    p.e.after(10);
    EXPECT_FALSE(sparkle->isAlive()) << "recycled at 400 ms";

    ActorPtr burst = p.make(447);
    p.e.after(1000);
    EXPECT_EQ(burst->alpha(), 1);
    // 1000 + 180 = 1180 ms, still alive. The next step, at 1190, ends it, one step short of a full
    // 1.2 s.
    p.e.after(180);
    EXPECT_TRUE(burst->isAlive());
    p.e.after(10);
    EXPECT_FALSE(burst->isAlive()) << "gone 1.2 s after its creation";

    ActorPtr kept = p.make(447);
    // Switched off before its first second is over, the behaviour neither fades the particle nor
    // recycles it, so it is still whole after 2000 ms.
    kept->disableBehavior("ActorEvents_447");
    p.e.after(2000);
    EXPECT_TRUE(kept->isAlive()) << "off at 1000 ms, it stays";
    EXPECT_EQ(kept->alpha(), 1);
}

// One piece is complete after 200 ms. The other fades evenly over a second, so by then it is at
// 0.2.
TEST(LevelEffects, TwoPiecesFadeIn) {
    Effects p;
    ActorPtr pop = p.make(155), fade = p.make(459);
    EXPECT_EQ(pop->alpha(), 0);
    EXPECT_EQ(pop->realScaleX, 0);
    EXPECT_EQ(fade->alpha(), 0);
    p.e.after(200);
    EXPECT_EQ(pop->alpha(), 1);
    EXPECT_EQ(pop->realScaleX, 1);
    EXPECT_NEAR(fade->alpha(), 0.2, 1e-9);
    p.e.after(800);
    EXPECT_EQ(fade->alpha(), 1);
}

// ---- layer fades ----

TEST(LayerManager, TheInfectionShadeByBands) {
    struct Case {
        Value ratio;
        double shade;
    };
    // A band includes its lower end: 0.19 still gives 1, while 0.2 already gives 0.5, and 0.4
    // gives 0.25. From 0.75 up the shade is 0. A null ratio counts as no infection and gives 1.
    for (const Case& c :
         {Case{Value(0), 1}, Case{Value(0.19), 1}, Case{Value(0.2), 0.5}, Case{Value(0.39), 0.5},
          Case{Value(0.4), 0.25}, Case{Value(0.45), 0.25}, Case{Value(0.75), 0}, Case{Value(1), 0}, Case{Value(), 1}}) {
        SCOPED_TRACE(c.ratio.toString());
        EXPECT_EQ(LayerManager::shadeFor(c.ratio), c.shade);
    }
}

TEST(LayerManager, ThePlayedBoardShadesItsLayerUntilItEnds) {
    Effects p(R"([{"behavior": "Layer_Manager", "values": {"sceneFade": "infection"}}])");
    auto layer = p.e.layer("infection");
    // At 0.5 the shade would be 0.25, so an alpha still at 1 shows that the shading has not begun.
    Script::setGameAttribute("InfectionRatio", Value(0.5));
    p.e.after(500);
    EXPECT_EQ(layer->alpha(), 1) << "no shading before OK";
    Script::shoutToScene("_customEvent_ButtonOk");
    struct Step {
        double ratio, shade;
    };
    // Jumps between bands in both directions, so the layer has to brighten as well as darken. Each
    // ratio gets 500 ms, as the alpha only comes near its goal by degrees.
    for (Step s : {Step{0.5, 0.25}, Step{0.2, 0.5}, Step{0.8, 0}, Step{0.1, 1}}) {
        SCOPED_TRACE(s.ratio);
        Script::setGameAttribute("InfectionRatio", Value(s.ratio));
        p.e.after(500);
        EXPECT_NEAR(layer->alpha(), s.shade, 0.01) << "the fade is issued again each step and settles";
    }
    Script::setGameAttribute("InfectionRatio", Value(1.0));
    Script::shoutToScene("_customEvent_Looser");
    p.e.after(100);
    EXPECT_EQ(layer->alpha(), 0);
    // A ratio of 0 would bring the shade back to 1 if the shading still ran. The alpha staying at
    // 0 shows that it does not.
    Script::setGameAttribute("InfectionRatio", Value(0.0));
    p.e.after(300);
    EXPECT_EQ(layer->alpha(), 0) << "the shading stops at the end";
    // The shading is off by now, so the return to 1 comes from the victory's own fade and not from
    // the ratio.
    Script::shoutToScene("_customEvent_Victory");
    p.e.after(100);
    EXPECT_EQ(layer->alpha(), 1);
    Script::setGameAttribute("InfectionRatio", Value(0.8));
    Script::shoutToScene("_customEvent_ButtonOk");
    p.e.after(500);
    EXPECT_NEAR(layer->alpha(), 0, 0.01) << "OK again resumes it";
}

// The flicker has no fixed course, so the test checks its range and that it moves at all.
TEST(LayerManager, TheFlickerLayerDriftsEveryFourSeconds) {
    Effects p(R"([{"behavior": "Layer_Manager", "values": {"sceneFade": "infection"}}])");
    auto layer = p.e.layer("backShadow");
    auto percent = [&] { return layer->alpha() * 100; };
    p.e.after(4000);
    const double first = percent();
    // The first goal lies between 60 and 100 percent, a narrower range than the 30 to 100 allowed
    // for those that follow.
    EXPECT_GE(first, 60 - 1e-6);
    EXPECT_LE(first, 100 + 1e-6);
    EXPECT_NEAR(first, std::round(first), 1e-6) << "a whole percentage";
    std::vector<double> reached;
    // Samples at the end of each four-second drift, when a goal has been reached, and not halfway
    // between two.
    for (int k = 0; k < 12; ++k) {
        p.e.after(4000);
        reached.push_back(percent());
    }
    for (double r : reached) {
        EXPECT_GE(r, 30 - 1e-6);
        EXPECT_LE(r, 100 + 1e-6);
    }
    // Neighbouring goals may be equal by chance, so only the smallest and largest of the twelve
    // are compared.
    EXPECT_NE(*std::min_element(reached.begin(), reached.end()), *std::max_element(reached.begin(), reached.end()));
}

// An unknown layer name is no failure: the fade falls on the scene's front layer instead, and the
// defeat takes that one to 0.
TEST(LayerManager, ALayerNameTheSceneLacksShadesTheTopLayer) {
    Effects p(R"([{"behavior": "Layer_Manager", "values": {"sceneFade": "nowhere"}}])");
    Script::shoutToScene("_customEvent_Looser");
    p.e.after(200);
    EXPECT_EQ(p.e.layer("zelkov")->alpha(), 0) << "the front layer";
}

}  // namespace
