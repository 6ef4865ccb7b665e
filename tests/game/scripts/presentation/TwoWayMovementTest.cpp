// The two-way horizontal mover on running actors, driven by named controls
// or by its events, and the always-simulate behaviour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Scripts.h"
#include "game/scripts/presentation/TwoWayMovement.h"
#include "platform/display/InputEvents.h"
#include "support/ScriptEngine.h"
#include "trelvox/engine/input/Input.h"
#include "trelvox/engine/input/Key.h"

namespace {

using game::scripts::TwoWayHorizontalMovement;
using trelvox::behavior::ClassRegistry;
using trelvox::engine::ActorPtr;
using trelvox::engine::input::Input;
using trelvox::engine::input::Key;
using trelvox::testing::ScriptEngine;

// Drives the horizontal mover by key events and by its own events, and reads back velocity, look,
// height and turning. SetUp starts a scene with a strider and a ghost, defines the two controls
// and keeps the strider's script object, so that tests can set its switches and read its fields
// directly. Keys and events take effect in the next s.step(), where the update turns a direction
// into a velocity and a look; the step after that moves the actor by it. The last test covers the
// ghost, which stays simulated even with its behaviour disabled.
constexpr const char* kBehaviors = R"json({"behaviors": [
  {"id": 103, "name": "2 Way Horizontal Movement", "class": "scripts.Design_3_3_2WayHorizontalMovement",
   "type": "actor", "attributes": [
    {"id": 1, "name": "Actor", "type": "actor"}, {"id": 2, "name": "Left Control", "type": "control"},
    {"id": 3, "name": "Right Control", "type": "control"}, {"id": 4, "name": "Use Controls", "type": "boolean"},
    {"id": 5, "name": "Prevent Vertical Movement", "type": "boolean"},
    {"id": 6, "name": "Left Animation (Idle)", "type": "animation"},
    {"id": 7, "name": "Left Animation", "type": "animation"},
    {"id": 8, "name": "Right Animation (Idle)", "type": "animation"},
    {"id": 9, "name": "Speed", "type": "number"}, {"id": 10, "name": "Right Animation", "type": "animation"},
    {"id": 11, "name": "Use Animations", "type": "boolean"}, {"id": 12, "name": "Stop Turning", "type": "boolean"}]},
  {"id": 245, "name": "Always Simulate", "class": "scripts.Design_245_245_AlwaysSimulate", "type": "actor",
   "attributes": [{"id": 1, "name": "Actor", "type": "actor"}]}]})json";

// A strider of four looks moving a pixel a step (speed 10 is 100 pixels a
// second), and a ghost that is only always simulated.
constexpr const char* kTypes = R"json({"actorTypes": [
  {"id": 60, "name": "Strider", "physics": "simple",
   "sprite": {"id": 61, "defaultAnimation": "stand", "animations": [
     {"id": 0, "name": "stand", "image": "../art/red-{scale}.png"},
     {"id": 1, "name": "idleL", "image": "../art/red-{scale}.png"},
     {"id": 2, "name": "walkL", "image": "../art/red-{scale}.png"},
     {"id": 3, "name": "idleR", "image": "../art/red-{scale}.png"},
     {"id": 4, "name": "walkR", "image": "../art/red-{scale}.png"}]},
   "behaviors": [{"behavior": "2 Way Horizontal Movement", "values": {
     "Left Control": "left", "Right Control": "right", "Speed": 10,
     "Left Animation (Idle)": "idleL", "Left Animation": "walkL",
     "Right Animation (Idle)": "idleR", "Right Animation": "walkR"}}]},
  {"id": 62, "name": "Ghost", "physics": "simple", "sprite": 30,
   "behaviors": [{"behavior": "Always Simulate"}]}]})json";

// kTypes gives no value for Use Controls, Use Animations and Stop Turning, and the tests find all
// three on and switch them off where needed. A change to those defaults would break tests that
// never mention them.
class TwoWayMovementTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::registerScripts(ClassRegistry::scripts());
        s.src.write("behaviors/movement.json", kBehaviors);
        s.src.write("resources/movement.json", kTypes);
        s.src.write("game.json", R"({"initialScene": 0, "controls": {"left": ["LEFT"], "right": ["RIGHT"]}})");
        s.sceneWithActors(R"([{"id": 1, "type": "Strider", "x": 20, "y": 10}, {"id": 2, "type": "Ghost"}])");
        s.start();
        ASSERT_EQ(s.failures(), std::vector<std::string>{});
        // These names must be the ones that kTypes gives as Left Control and Right Control, since
        // the mover finds its keys by them.
        Input::define("left", {Key::LEFT});
        Input::define("right", {Key::RIGHT});
        walker = s.engine->getActor(1);
        mover = s.actorScript<TwoWayHorizontalMovement>(*walker, "2 Way Horizontal Movement");
        ASSERT_TRUE(mover);
    }
    // Changes the key's state through the stage, and the mover sees it at the next step. The table
    // of cases also sends "up" for keys that are not down.
    void key(int code, bool down) {
        platform::display::KeyboardEvent e(down ? "keyDown" : "keyUp");
        e.keyCode = code;
        s.harness.stage->dispatchEvent(e);
    }

    ScriptEngine s;
    ActorPtr walker;
    std::shared_ptr<TwoWayHorizontalMovement> mover;
};

TEST_F(TwoWayMovementTest, TheControlsHeldSetTheVelocityAndTheLookEveryUpdate) {
    // Taken from the strider's y in the scene. It is the height the actor is put back to when
    // vertical movement is prevented.
    EXPECT_EQ(mover->_StartY, 10);
    struct Case {
        const char* name;
        bool left, right;
        double velocity;
        const char* animation;
    };
    // In this order: each look follows from the one before.
    const Case cases[] = {
        {"none", false, false, 0, "stand"},     {"right", false, true, 10, "walkR"},
        {"released", false, false, 0, "idleR"}, {"left", true, false, -10, "walkL"},
        {"both", true, true, 0, "idleL"},       {"none again", false, false, 0, "idleL"},
    };
    // Each case takes two steps: the first reads the keys and sets the velocity, the second moves
    // by it. For "left", -10 / 10 is one pixel to the left. "both" cancels out to 0 and shows
    // idleL because left was the last direction, while the first case has no direction yet and
    // keeps the default "stand".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        key(Key::LEFT, c.left);
        key(Key::RIGHT, c.right);
        s.step();
        EXPECT_EQ(walker->getXVelocity(), c.velocity);
        EXPECT_EQ(walker->getAnimation(), c.animation);
        // The update follows the step's motion: the next step moves by it.
        const double x = walker->getX(false);
        s.step();
        EXPECT_EQ(walker->getX(false), x + c.velocity / 10) << "a pixel a step";
    }
    // Any other horizontal velocity lasts until the next update.
    walker->setXVelocity(7);
    // No key is held by now, so the update writes 0 over the 7.
    s.step();
    EXPECT_EQ(walker->getXVelocity(), 0);
}

TEST_F(TwoWayMovementTest, AControlNotDefinedOrEmptyNeverMoves) {
    // The fixture defines left and right, so neither of these names has a key. The right arrow is
    // pressed each time to show that the key alone does not move the actor.
    for (const char* name : {"", "jump"}) {
        mover->_RightControl = name;
        key(Key::RIGHT, true);
        s.step();
        EXPECT_EQ(walker->getXVelocity(), 0) << name;
        key(Key::RIGHT, false);
    }
}

TEST_F(TwoWayMovementTest, AnEventMovesForOneUpdateOnlyWhenTheControlsAreOff) {
    // With the controls on and no key held, the update works out 0 and the event's direction is
    // lost.
    walker->shout("_customEvent_MoveLeft");
    s.step();
    EXPECT_EQ(walker->getXVelocity(), 0) << "the controls overwrite the event";

    mover->_UseControls = false;
    key(Key::RIGHT, true);  // not read now
    walker->shout("_customEvent_MoveLeft");
    s.step();
    // The right key is down all this time, so -10 can come from the event alone.
    EXPECT_EQ(walker->getXVelocity(), -10);
    EXPECT_EQ(walker->getAnimation(), "walkL");
    // No new event came, so the motion ends after one update and the actor shows the idle look of
    // the side it last faced.
    s.step();
    EXPECT_EQ(walker->getXVelocity(), 0);
    EXPECT_EQ(walker->getAnimation(), "idleL");
    walker->shout("_customEvent_MoveRight");
    s.step();
    EXPECT_EQ(walker->getXVelocity(), 10);
    // Without animations the look stays whatever the motion.
    mover->_UseAnimations = false;
    // The one update to the right is over by this step. With animations on, the look would now
    // turn to idleR.
    s.step();
    EXPECT_EQ(walker->getAnimation(), "walkR");
}

TEST_F(TwoWayMovementTest, HeightIsHeldAndTurningStopsOnlyWhileMoving) {
    mover->_PreventVerticalMovement = true;
    walker->setYVelocity(20);
    walker->setAngularVelocity(2);
    s.step();
    // A y velocity of 20 is 2 pixels a step, which would take the actor to 12. The mover puts it
    // back to 10 and clears the velocity.
    EXPECT_EQ(walker->getY(), 10);
    EXPECT_EQ(walker->getYVelocity(), 0);
    EXPECT_EQ(walker->getAngularVelocity(), 2) << "at rest the actor keeps turning";
    walker->setY(30);
    key(Key::RIGHT, true);
    s.step();
    EXPECT_EQ(walker->getY(), 10) << "put back moving or not";
    EXPECT_EQ(walker->getAngularVelocity(), 0);
    walker->setAngularVelocity(2);
    mover->_StopTurning = false;
    // The right key is still held, so the actor is moving and the switch is what lets it go on
    // turning.
    s.step();
    EXPECT_EQ(walker->getAngularVelocity(), 2);
}

TEST_F(TwoWayMovementTest, DisabledTheActorKeepsItsVelocityAndLook) {
    key(Key::RIGHT, true);
    s.step();
    walker->disableBehavior("2 Way Horizontal Movement");
    key(Key::RIGHT, false);
    // The key is up, so a mover still running would set the velocity to 0 and the look to idleR
    // here.
    s.step();
    EXPECT_EQ(walker->getXVelocity(), 10);
    EXPECT_EQ(walker->getAnimation(), "walkR");
    // Disabled, the events do not reach it.
    mover->_UseControls = false;
    walker->shout("_customEvent_MoveLeft");
    // Read with no step after the event, so no update can have cleared a direction that it had
    // set.
    EXPECT_EQ(mover->_MoveX, 0);
}

TEST_F(TwoWayMovementTest, AlwaysSimulatedForTheRestOfTheActorsLife) {
    ActorPtr ghost = s.engine->getActor(2);
    // The flag is on as soon as the game has started. The strider, which lacks the behaviour,
    // shows at the end that it is not on for every actor.
    EXPECT_TRUE(ghost->alwaysSimulates());
    ghost->disableBehavior("Always Simulate");
    s.step();
    EXPECT_TRUE(ghost->alwaysSimulates());
    EXPECT_FALSE(s.engine->getActor(1)->alwaysSimulates());
}

}  // namespace
