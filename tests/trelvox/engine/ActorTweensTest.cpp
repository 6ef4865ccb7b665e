// The actor's own tweens: where each operation starts and ends, how a new
// one replaces a running one, a duration of nothing, and cancelling.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/ActorSprites.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/models/actor/Animation.h"
#include "trelvox/utils/motion/Tween.h"

namespace {

using namespace trelvox::engine;
using trelvox::utils::motion::TweenManager;

// Checks the tweens without stepping any actor: the static tween manager alone drives them, and it
// is reset after each test so that no tween runs on into the next.
class ActorTweensTest : public ::testing::Test {
protected:
    void TearDown() override {
        trelvox::models::actor::Animation::resetStatics();
        TweenManager::resetStatics();
    }
    // A 20 x 10 actor of the simple mode with its left and top edges at (x, y).
    ActorPtr make(double x = 0, double y = 0) {
        trelvox::testing::FrameSpec f;
        f.width = 20;
        f.height = 10;
        sprite = trelvox::testing::makeSprite(1, {f});
        ActorSpec spec;
        spec.sprite = sprite;
        spec.physicsMode = PhysicsMode::SIMPLE_PHYSICS;
        spec.x = x;
        spec.y = y;
        return std::make_shared<Actor>(nullptr, spec);
    }
    // A step is 10 milliseconds, as the cases show: a tween of 0.1 seconds is half done after 5
    // steps and over after 10.
    static void steps(int n) {
        for (int i = 0; i < n; ++i) TweenManager::update(Engine::STEP_SIZE);
    }

    std::shared_ptr<trelvox::models::actor::Sprite> sprite;
};

TEST_F(ActorTweensTest, EachOperationRunsFromNowToItsEnd) {
    // read packs two values into one number, the second divided by 1000. moveTo from (10, 10) to
    // (30, 50) stands at (20, 30) halfway, read as 20.03. The halfway value also shows the path: a
    // spin from 350 to 10 passes 180 and does not go the short way over 360.
    struct Case {
        const char* name;
        std::function<void(Actor&)> start;
        int stepsToHalf;  // then as many again to the end
        std::function<double(const Actor&)> read;
        double half, end;
    };
    const Case cases[] = {
        {"moveTo", [](Actor& a) { a.moveTo(30, 50, 0.1); }, 5,
         [](const Actor& a) { return a.getX(false) + a.getY(false) / 1000; }, 20 + 0.03, 30 + 0.05},
        {"moveBy", [](Actor& a) { a.moveBy(-10, 20, 0.2); }, 10,
         [](const Actor& a) { return a.getX(false) + a.getY(false) / 1000; }, 5 + 0.02, 0 + 0.03},
        {"spinTo turns back through smaller angles", [](Actor& a) { a.realAngle = 350, a.spinTo(10, 0.1); }, 5,
         [](const Actor& a) { return a.realAngle; }, 180, 10},
        {"spinBy", [](Actor& a) { a.realAngle = 90, a.spinBy(-90, 0.1); }, 5,
         [](const Actor& a) { return a.realAngle; }, 45, 0},
        {"fadeTo", [](Actor& a) { a.fadeTo(0, 0.1); }, 5, [](const Actor& a) { return a.alpha(); }, 0.5, 0},
        {"growTo without arguments returns to 1 in a second",
         [](Actor& a) {
             // Zero seconds set the scale to (3, 5) at once, so the tween that follows starts
             // there and passes (2, 3) halfway.
             a.growTo(3, 5, 0);
             a.growTo();
         },
         50, [](const Actor& a) { return a.realScaleX + a.realScaleY / 1000; }, 2 + 0.003, 1 + 0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActorPtr a = make(10, 10);
        c.start(*a);
        steps(c.stepsToHalf);
        EXPECT_NEAR(c.read(*a), c.half, 1e-9);
        steps(c.stepsToHalf);
        EXPECT_NEAR(c.read(*a), c.end, 1e-9);
        steps(3);
        EXPECT_NEAR(c.read(*a), c.end, 1e-9) << "a finished tween stays";
        a->destroy();
    }
}

TEST_F(ActorTweensTest, ANewMoveReplacesTheRunningOneFromWhereItStands) {
    ActorPtr a = make(0, 0);
    a->moveTo(100, 0, 1);
    steps(10);
    EXPECT_DOUBLE_EQ(a->getX(false), 10);
    // Starts from the 10 reached so far, not from the 100 the first move was heading for, and so
    // ends at 20.
    a->moveBy(10, 0, 0.1);
    steps(10);
    EXPECT_DOUBLE_EQ(a->getX(false), 20);
    // Time enough for the first move to have finished, had it still been running.
    steps(100);
    EXPECT_DOUBLE_EQ(a->getX(false), 20) << "the first move is gone";
}

TEST_F(ActorTweensTest, NoDurationAppliesTheEndAtOnce) {
    // 0.0004 seconds is under half a millisecond and is treated like no duration at all.
    for (double seconds : {0.0, 0.0004}) {
        SCOPED_TRACE(seconds);
        ActorPtr a = make(0, 0);
        a->moveTo(7, 8, seconds);
        a->fadeTo(0.25, seconds);
        // No step is taken before these checks; the calls themselves apply the end values.
        EXPECT_DOUBLE_EQ(a->getX(false), 7);
        EXPECT_DOUBLE_EQ(a->getY(false), 8);
        EXPECT_DOUBLE_EQ(a->alpha(), 0.25);
        EXPECT_FALSE(a->tweenProps().xy.active);
        a->destroy();
    }
}

TEST_F(ActorTweensTest, CancellingLeavesWhatWasReachedAndAPausedActorsNewTweenRuns) {
    ActorPtr a = make(0, 0);
    a->fadeTo(0, 0.1);
    steps(5);
    // Halfway through the fade, so alpha stays at 0.5 and the next five steps leave it there.
    a->cancelTweens();
    steps(5);
    EXPECT_DOUBLE_EQ(a->alpha(), 0.5);
    a->fadeTo(1, 0.1);
    steps(5);
    EXPECT_DOUBLE_EQ(a->alpha(), 0.75) << "from the alpha that was reached";
    // Pauses every tween of the actor with the fade still at 0.75. The move started next clears
    // the pause of its own tween only.
    a->tweenProps().pause();
    a->moveTo(10, 0, 0.1);
    steps(10);
    EXPECT_DOUBLE_EQ(a->getX(false), 10) << "starting a tween clears its pause";
    EXPECT_DOUBLE_EQ(a->alpha(), 0.75) << "the others stay paused";
    a->destroy();
}

}  // namespace
