// The tokens that show points: where each movement goes, what it leaves
// behind and when the token goes back to the pool.
#include "game/scripts/level/ZelkovToken.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LevelFlowFixture.h"
#include "game/scripts/level/LevelManager.h"
#include "game/scripts/level/RedZelkovCounter.h"
#include "game/scripts/level/Syringe.h"

namespace {

using game::scripts::LevelManager;
using game::testing::LevelFlowEngine;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// A board with its manager, a syringe filled to 7 (gold 21) with 3 red
// tokens scored, and a red counter.
struct Tokens {
    // The order matters: the syringe and the counter exist before any token, because the tests
    // send tokens towards them and read them back through these handles.
    Tokens() {
        e.board(
            R"([{"behavior": "Board_LevelManager"}, {"behavior": "Board_CardsPlacement"}, {"behavior": "Outcome"}])");
        e.start();
        e.stubAnswer("TestCardsPlacement", "_customBlock_GetPairsCount", Value(6));
        manager = e.script<LevelManager>("Board_LevelManager");
        syringe = e.createOn(453, 400, 36, "TILES");
        syringe->say("Syringe_Code", "_customBlock_SetJaugeHeight", {Value(7), Value(3)});
        counter = e.createOn(688, 532, 325, "grille");
        // Lets 200 ms pass before any token exists, so whatever the setup started does not fall
        // into the times measured later.
        e.after(200);
        // Cleared last, so that a true read after a movement was written during that movement.
        Script::setGameAttribute("animationScore", Value(false));
    }
    ActorPtr token(double x = 30, double y = 30) { return e.createOn(201, x, y, "text"); }
    // Steps until the token has gone back to the pool; the ms it lived.
    int lifetime(const ActorPtr& t, int limit = 2000) {
        for (int ms = 10; ms <= limit; ms += 10) {
            e.step();
            if (!t->isAlive()) return ms;
        }
        // Still alive after the limit. No expected lifetime is negative, so this fails the
        // comparison instead of passing as a long life.
        return -1;
    }

    // Declared first, so it is built before the handles below and destroyed after them.
    LevelFlowEngine e;
    std::shared_ptr<LevelManager> manager;
    ActorPtr syringe, counter;
};

TEST(ZelkovToken, ATokenCentresItselfOnThePointItIsCreatedAt) {
    Tokens t;
    ActorPtr a = t.token(30, 31);
    EXPECT_EQ(a->getXCenter(), 30);
    EXPECT_EQ(a->getYCenter(), 31);
}

TEST(ZelkovToken, EachMovementEndsAtItsTime) {
    struct Case {
        const char* block;
        ValueList args;
        int lifetimeMs;  // a task started by a task counts the step it starts in
        int sparkles;
        bool marks;  // "animationScore"
    };
    const Case cases[] = {
        {"_customBlock_SendToTarget", {Value(100), Value(100)}, 690, 3, true},
        {"_customBlock_SendZelkovToJauge", {}, 690, 3, true},
        {"_customBlock_SendToScore", {}, 890, 2, true},
        {"_customBlock_SendToNextLevel", {}, 690, 2, false},
        {"_customBlock_ExplodingZelkov", {}, 850, 0, false},
        {"_customBlock_EvaporateZelkov", {Value(135), Value(225)}, 700, 0, false},
    };
    // A fresh board for each case keeps the sparkles and the attribute of one movement out of the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        Tokens t;
        ActorPtr a = t.token();
        a->say("ActorEvents_201", c.block, c.args);
        // Read before any step, so the call itself has to change the layer.
        EXPECT_EQ(a->getLayerName(), "zelkov");
        EXPECT_EQ(t.lifetime(a), c.lifetimeMs);
        // Counted after the token has gone, so these are the sparkles that outlive it.
        EXPECT_EQ(t.e.live(263).size(), std::size_t(c.sparkles));
        EXPECT_EQ(Script::getGameAttribute("animationScore"), Value(c.marks));
    }
}

TEST(ZelkovToken, AYellowTokenFliesToTheTopOfTheYellowColumn) {
    Tokens t;
    auto gauge = t.e.actorScript<game::scripts::Syringe>(*t.syringe, "Syringe_Code");
    ActorPtr a = t.token();
    a->say("ActorEvents_201", "_customBlock_SendToJaugeYellow");
    EXPECT_EQ(a->getAnimation(), "Yellow");
    // One step short of the 690 ms that the other flights to a target take, so the position is
    // read close to the end of the flight.
    t.e.after(680);
    const double x = gauge->_customBlock_GetJaugeCenterX(), y = gauge->_customBlock_GetYellowJaugeCenterY();
    // The bound is relative to the way flown: a token that starts 400 away has to be within 100 of
    // its goal.
    const double start = std::hypot(30 - x, 30 - y);
    EXPECT_LT(std::hypot(a->getXCenter() - x, a->getYCenter() - y), 0.25 * start) << "nearly there";
    EXPECT_LT(a->realScaleX, 0.3) << "shrinking to 0.2";
}

TEST(ZelkovToken, ARedTokenIsCountedBeforeItVanishes) {
    Tokens t;
    auto red = t.e.actorScript<game::scripts::RedZelkovCounter>(*t.counter, "ActorEvents_688");
    ActorPtr a = t.token();
    a->say("ActorEvents_201", "_customBlock_SendZelkovToRedZelkovCount");
    EXPECT_EQ(a->getAnimation(), "Red");
    // Reading at 640 ms and again one step later pins the count to the 650 ms step. The token is
    // still alive then and gone by 700 ms.
    t.e.after(640);
    EXPECT_EQ(red->_RedZelkovCount, 0);
    t.e.after(10);
    EXPECT_EQ(red->_RedZelkovCount, 1) << "at 650 ms";
    EXPECT_TRUE(a->isAlive());
    t.e.after(50);
    EXPECT_FALSE(a->isAlive());
}

TEST(ZelkovToken, AnEvaporatingTokenDriftsLeftWithTheRefusedSoundAndAShake) {
    // Speed and direction are only known as ranges, so five fresh boards give five samples.
    for (int i = 0; i < 5; ++i) {
        Tokens t;
        ActorPtr a = t.token();
        a->say("ActorEvents_201", "_customBlock_EvaporateZelkov", {Value(135), Value(225)});
        const double vx = a->getXVelocity(), vy = a->getYVelocity();
        const double speed = std::hypot(vx, vy);
        EXPECT_GE(speed, 15 - 1e-9);
        EXPECT_LE(speed, 20 + 1e-9);
        EXPECT_LE(std::abs(std::atan2(vy, vx) * 180 / M_PI), 180);
        // atan2 answers from -180 to 180, so the absolute value folds both sides of left together:
        // 225 degrees comes out as -135 and passes as 135, the same bound as the argument 135.
        EXPECT_GE(std::abs(std::atan2(vy, vx) * 180 / M_PI), 135 - 1e-9) << "within 45 degrees of left";
        EXPECT_NEAR(a->realScaleX, 0.15, 1e-9);
        EXPECT_EQ(t.e.countOf("TestOutcome", "_customEvent_SoundClickFalse"), 1);
        EXPECT_EQ(t.e.engine->shakeIntensity, 0.002);
        EXPECT_EQ(t.e.engine->shakeTimer, 100);
        t.e.after(450);
        // A straight fade from 1 at 200 ms to 0 at the end, 700 ms, is half done at 450 ms.
        EXPECT_NEAR(a->alpha(), 0.5, 0.03) << "fading from 200 ms";
    }
}

TEST(ZelkovToken, APoppedUpTokenStaysAtARandomTiltAndSize) {
    Tokens t;
    // The tokens share one board and pile up at one point, since none is expected to leave. The
    // small margins only absorb rounding at the ends of the ranges.
    for (int i = 0; i < 10; ++i) {
        ActorPtr a = t.token();
        a->say("ActorEvents_201", "_customBlock_SpawnOnEndScreen");
        t.e.after(600);
        EXPECT_TRUE(a->isAlive());
        EXPECT_GE(a->realScaleX, 0.3 - 1e-9);
        EXPECT_LE(a->realScaleX, 0.8 + 1e-9);
        EXPECT_GE(a->getAngleInDegrees(), -15 - 1e-9);
        EXPECT_LE(a->getAngleInDegrees(), 15 + 1e-9);
    }
}

TEST(ZelkovToken, WithoutAButtonTheTokenForTheNextLevelEndsWhereItIs) {
    Tokens t;
    ActorPtr a = t.token(30, 30);
    a->say("ActorEvents_201", "_customBlock_SendToNextLevel");
    // The same time as in the table of movements: a missing target does not shorten the token's
    // life, and it is not reported as a failure either.
    EXPECT_EQ(t.lifetime(a), 690);
    EXPECT_EQ(t.e.failures(), std::vector<std::string>{});
}

}  // namespace
