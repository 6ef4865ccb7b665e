// The medal stars beside the gauge: how they appear and change, climb and
// stop, and become the level's virus.
#include "game/scripts/level/StarMarker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelFlowFixture.h"

namespace {

using game::scripts::StarMarker;
using game::testing::LevelFlowEngine;
using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// Holds a board with a single behavior and one star actor of type 486. The manager argument is the
// JSON of that behavior, so a test can choose the infection values or leave the level manager out
// altogether.
struct Star {
    explicit Star(
        const std::string& manager = R"({"behavior": "Board_LevelManager", "values": {"InfectionType": 2}})") {
        e.board("[" + manager + "]");
        e.start();
        actor = e.createOn(486, 20, 200, "zelkov");
        actor->makeAlwaysSimulate();  // the test's screen is far smaller than the board
        script = e.actorScript<StarMarker>(*actor, "ActorEvents_486");
    }
    void say(const char* block, const trelvox::base::ValueList& args = {}) {
        actor->say("ActorEvents_486", block, args);
    }

    LevelFlowEngine e;
    ActorPtr actor;
    std::shared_ptr<StarMarker> script;
};

// No block has been said yet, so both the zero size and the turning come from the script's own
// start.
TEST(StarMarker, ItWaitsUnseenTurningSlowly) {
    Star s;
    EXPECT_EQ(s.actor->realScaleX, 0);
    EXPECT_DOUBLE_EQ(s.actor->getAngularVelocity(), 0.03490658503988556);
}

TEST(StarMarker, EachBlockPopsAndSettlesToItsLook) {
    struct Case {
        std::vector<const char*> blocks;
        double peak, rest;
        const char* look;
    };
    // In the last row the star is already a virus when TurnToGold arrives, and it keeps its
    // Widespread look and its size of 0.9.
    const Case cases[] = {
        {{"_customBlock_CreateAsBronze"}, 1, 0.7, "idle"},
        {{"_customBlock_CreateAsSilver"}, 1.2, 0.8, "silver"},
        {{"_customBlock_CreateAsGold"}, 1.5, 1, "gold"},
        {{"_customBlock_CreateAsBronze", "_customBlock_TurnToSilver"}, 1, 0.8, "silver"},
        {{"_customBlock_CreateAsBronze", "_customBlock_TurnToGold"}, 1.3, 1, "gold"},
        {{"_customBlock_TurnToSilver", "_customBlock_CreateAsGold"}, 1, 0.8, "silver"},  // turned: creates are ignored
        {{"_customBlock_TurnToVirus", "_customBlock_TurnToGold"}, 1.1, 0.9, "Widespread"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocks.back());
        Star s;
        for (const char* b : c.blocks) {
            s.say(b);
            // A block takes 300 ms in all, 200 to pop and 100 to settle, so each one is over
            // before the next is said.
            s.e.after(500);
        }
        EXPECT_EQ(s.actor->getAnimation(), c.look);
        EXPECT_NEAR(s.actor->realScaleX, c.rest, 1e-9);
    }
    Star s;
    s.say("_customBlock_CreateAsGold");
    s.e.after(200);
    EXPECT_NEAR(s.actor->realScaleX, 1.5, 1e-9) << "the pop";
    s.e.after(100);
    EXPECT_NEAR(s.actor->realScaleX, 1, 1e-9) << "the settle";
}

TEST(StarMarker, ItClimbsToHigherTargetsOnlyAndLandsOnThem) {
    Star s;
    const double start = s.actor->getYCenter();
    // Y grows downwards, so start + 10 lies below the star. That target and the one equal to its
    // present height must both leave _YChanged unset.
    s.say("_customBlock_SetNewYTarget", {Value(start + 10)});
    s.say("_customBlock_SetNewYTarget", {Value(start)});
    EXPECT_FALSE(s.script->_YChanged) << "never downwards, nor to where it is";
    s.say("_customBlock_SetNewYTarget", {Value(start - 30)});
    s.e.after(100);
    EXPECT_LT(s.actor->getYCenter(), start);
    // Sent while the star is still climbing to start - 30, so it has to take over in mid-flight.
    s.say("_customBlock_SetNewYTarget", {Value(start - 60)});
    s.e.after(1500);
    // The exact comparison holds only if the star is set on its target at the end, as moving by
    // velocity alone could stop a little past it.
    EXPECT_DOUBLE_EQ(s.actor->getYCenter(), start - 60) << "the new target replaced the old";
    EXPECT_FALSE(s.script->_YChanged);
    EXPECT_EQ(s.actor->getYVelocity(), 0);
}

TEST(StarMarker, StoppedOrTurnedToVirusItHaltsWhereItIs) {
    for (const char* stop : {"_customBlock_StopClimbing", "_customBlock_TurnToVirus"}) {
        SCOPED_TRACE(stop);
        Star s;
        const double start = s.actor->getYCenter();
        s.say("_customBlock_SetNewYTarget", {Value(start - 100)});
        s.e.after(200);
        s.say(stop);
        // Gives the stop two steps to take effect before the resting height is read.
        s.e.after(20);
        const double halted = s.actor->getYCenter();
        // The two bounds show that the star was caught between its start and its target, so the
        // later checks do test a climb that was cut short.
        EXPECT_GT(halted, start - 100);
        EXPECT_LT(halted, start);
        s.e.after(500);
        EXPECT_DOUBLE_EQ(s.actor->getYCenter(), halted) << "not placed on its target";
        // This target is above the halted star, so it would be accepted if the star could still
        // climb; it is refused because of the stop, not because of its height.
        s.say("_customBlock_SetNewYTarget", {Value(start - 150)});
        s.e.after(500);
        EXPECT_DOUBLE_EQ(s.actor->getYCenter(), halted) << "later targets are ignored";
    }
}

TEST(StarMarker, TheVirusLookFollowsTheLevel) {
    struct Case {
        const char* manager;
        const char* look;
    };
    // The last two rows share a look: Worrying is also what a star shows on a board that has no
    // level manager to ask.
    const Case cases[] = {
        {R"({"behavior": "Board_LevelManager", "values": {"InfectionType": 2}})", "Widespread"},
        {R"({"behavior": "Board_LevelManager", "values": {"InfectionType": 4, "InitialInfectionNumber": 1}})",
         "Insidious"},
        {R"({"behavior": "Board_LevelManager", "values": {"InfectionType": 3}})", "Worrying"},  // no infection: -1
        {R"({"behavior": "Outcome"})", "Worrying"},                                             // no level manager
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        Star s(c.manager);
        // A star starts turning by itself, so a clear angle is set first to prove that the change
        // to a virus puts it back to 0.
        s.actor->setAngle(1);
        s.say("_customBlock_TurnToVirus");
        EXPECT_EQ(s.actor->getAnimation(), c.look);
        EXPECT_EQ(s.actor->getAngularVelocity(), 0);
        EXPECT_EQ(s.actor->getAngle(), 0);
        s.e.after(500);
        s.say("_customBlock_TurnToVirus");
        // 100 ms is the middle of a pop. Had the second message started one, the size would now be
        // between 0.9 and 1.1.
        s.e.after(100);
        EXPECT_NEAR(s.actor->realScaleX, 0.9, 1e-9) << "the second changes nothing";
    }
}

TEST(StarMarker, SwitchedOffItKeepsRisingUntilSwitchedOnAgain) {
    Star s;
    const double start = s.actor->getYCenter();
    s.say("_customBlock_SetNewYTarget", {Value(start - 20)});
    // The velocity belongs to the actor and goes on moving it, while the check against the target
    // is in the script and stops with it.
    s.actor->disableBehavior("ActorEvents_486");
    s.e.after(500);
    EXPECT_LT(s.actor->getYCenter(), start - 20) << "past its target";
    s.actor->enableBehavior("ActorEvents_486");
    // One step is enough for the script to see that the target was passed and to bring the star
    // back down onto it.
    s.e.step();
    EXPECT_DOUBLE_EQ(s.actor->getYCenter(), start - 20);
}

}  // namespace
